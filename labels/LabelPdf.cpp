// Writing label sheets as PDF.
#include "labels/LabelPdf.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <exception>

#include "files/StoreError.h"
#include "tables/SafeOutput.h"

namespace brevanto::labels {

namespace {

// The PDF writer's bytes passed on to a SafeOutput; its first error kept,
// to be thrown once the writer has let go.
class TSafeOutputDevice : public QIODevice {
 public:
  explicit TSafeOutputDevice(tables::SafeOutput& output) : output_(output) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  void RethrowError() const {
    if (error_) std::rethrow_exception(error_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (error_) return -1;
    try {
      output_.Write(std::string_view(data, static_cast<size_t>(size)));
      return size;
    } catch (...) {
      error_ = std::current_exception();
      return -1;
    }
  }

 private:
  tables::SafeOutput& output_;
  std::exception_ptr error_;
};

}  // namespace

void WriteLabelPdf(tables::SafeOutput& output, const TLabelPainter& labelPainter, const std::vector<TLabel>& labels,
                   int start) {
  TSafeOutputDevice device(output);
  {
    QPdfWriter writer(&device);
    PrepareWriter(writer);
    writer.setTitle(QStringLiteral("宛名ラベル"));
    QPainter painter;
    if (!painter.begin(&writer)) throw StoreError(StoreErrorKind::Write, output.Path());
    labelPainter.Paint(painter, writer, labels, start);
    painter.end();
  }
  device.RethrowError();
}

void WriteLabelPdf(const QString& path, const TLabelPainter& painter, const std::vector<TLabel>& labels, int start) {
  tables::SafeOutput output(path.toStdString());
  WriteLabelPdf(output, painter, labels, start);
  output.Commit();
}

}  // namespace brevanto::labels
