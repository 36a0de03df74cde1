// TListFillRun: the model's rows read as a table, the results taken as
// written, on the worker thread.
#include "ui/list/ListFillRun.h"

#include <QThread>
#include <cstring>

#include "postal/Kadrel.h"

namespace brevanto::ui {

TFillEngine::TFillEngine() = default;
TFillEngine::~TFillEngine() = default;

namespace {

// The model's rows (after its header row, if any) as a table to read.
class TModelReader : public tables::TableReader {
 public:
  explicit TModelReader(const TListModel& model) : model_(model) {
    if (!model.Header().empty()) header_.fields = model.Header(), header_.line = 1;
  }
  tables::TextEncoding Encoding() const override { return model_.Encoding(); }
  const std::string& Name() const override { return name_; }
  double Progress() const override {
    const size_t total = model_.Rows().size();
    return total ? static_cast<double>(next_) / static_cast<double>(total) : 1.0;
  }

 protected:
  bool ReadRow(tables::TableRow& row) override {
    if (!headerRead_ && !model_.Header().empty()) {
      headerRead_ = true;
      row = header_;
      return true;
    }
    if (next_ >= model_.Rows().size()) return false;
    row = model_.Rows()[next_++];
    return true;
  }

 private:
  const TListModel& model_;
  tables::TableRow header_;
  bool headerRead_ = false;
  size_t next_ = 0;
  std::string name_ = "list";
};

lists::Verdict VerdictOfWord(const std::string& word) {
  for (int v = 0; v < lists::kVerdictCount; ++v) {
    const auto verdict = static_cast<lists::Verdict>(v);
    if (word == lists::VerdictWord(verdict)) return verdict;
  }
  return lists::Verdict::Blank;
}

// Keeps what filling writes for each row, in the order of the rows.
class TStatesWriter : public tables::TableWriter {
 public:
  TStatesWriter(std::vector<TRowState>& states, bool header, bool rowsHaveOneWidth)
      : states_(states), skipHeader_(header), rowsHaveOneWidth_(rowsHaveOneWidth) {}
  void WriteRow(const tables::TableRow& row, size_t width, const std::vector<std::string>& added) override {
    if (skipHeader_) {
      skipHeader_ = false;
      return;
    }
    TRowState state;
    state.verdict = row.IsBlank() ? lists::Verdict::Blank : VerdictOfWord(added.empty() ? "" : added[0]);
    state.ragged = rowsHaveOneWidth_ && width && !row.IsBlank() && row.fields.size() != width;
    state.added = added;
    states_.push_back(std::move(state));
  }
  void Commit() override {}

 private:
  std::vector<TRowState>& states_;
  bool skipHeader_;
  bool rowsHaveOneWidth_;
};

}  // namespace

TListFillRun::TListFillRun(const TListModel& model, bool rowsHaveOneWidth, const lists::FillOptions& options,
                           std::shared_ptr<TFillEngine> engine, std::string dataDir, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {
  worker_ = QThread::create([this, &model, rowsHaveOneWidth, options, dataDir] {
    Work(model, rowsHaveOneWidth, options, dataDir);
  });
  connect(worker_, &QThread::finished, this, &TListFillRun::Finished, Qt::QueuedConnection);
  worker_->start();
}

TListFillRun::~TListFillRun() {
  cancel_.store(true);
  worker_->wait();
  delete worker_;
}

void TListFillRun::Work(const TListModel& model, bool rowsHaveOneWidth, lists::FillOptions options,
                        const std::string& dataDir) {
  try {
    if (!engine_->filler) {
      engine_->store = std::make_unique<TqvKadrel>(dataDir);
      if (engine_->store->AreaCount() == 0) throw TNoPostalData();
      engine_->filler = std::make_unique<lists::ListFiller>(*engine_->store);
    }
    if (cancel_.load()) {
      summary_.cancelled = true;
      return;
    }
    states_.reserve(model.Rows().size());
    TModelReader reader(model);
    TStatesWriter writer(states_, options.columns.header, rowsHaveOneWidth);
    options.cancel = &cancel_;
    options.progress = [this](size_t rows, double fraction) {
      emit Progress(rows, static_cast<int>(fraction * 1000.0));
    };
    summary_ = engine_->filler->Fill(reader, writer, options);
  } catch (...) {
    // Worded on the window's thread.
    error_ = std::current_exception();
  }
}

void TListFillRun::Check() const {
  worker_->wait();  // orders the reads after the worker's writes
  if (error_) std::rethrow_exception(error_);
}

std::vector<TRowState> TListFillRun::TakeStates() {
  worker_->wait();
  return std::move(states_);
}

}  // namespace brevanto::ui
