// Laying the town index out as one block, and checking a block read from a
// file before anything points into it.
#include "postal/address/TownIndexLayout.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

namespace brevanto::address {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'T', 'O', 'W', 'N', '\n'};
constexpr uint32_t kByteOrder = 0x01020304;

static_assert(std::is_trivially_copyable_v<TownEntry> && std::is_standard_layout_v<TownEntry>);
static_assert(std::is_trivially_copyable_v<Municipality> && std::is_standard_layout_v<Municipality>);
// The same layout wherever int64_t is aligned to 4 or 8 bytes, so that a
// file made on one build of a byte order serves every other.
static_assert(sizeof(TownEntry) == 16 && sizeof(Municipality) == 64);
static_assert(sizeof(TownIndexLayout::Header) == 120 && sizeof(TownIndexLayout::JoinedAddress) == 12);

size_t Align8(size_t n) { return (n + 7) / 8 * 8; }

// Where each section goes, from the counts.
struct Plan {
  TownIndexLayout::Header header{};
  size_t size = 0;

  explicit Plan(const IndexDraft& draft, size_t poolBytes) {
    using L = TownIndexLayout;
    size_t towns = 0;
    for (const auto& m : draft.municipalities) towns += m.towns.size();
    size_t at = Align8(sizeof(L::Header));
    auto place = [&at](L::Section& s, size_t count, size_t each) {
      s.at = at;
      s.count = count;
      at = Align8(at + count * each);
    };
    place(header.codes, draft.codeAt.size(), sizeof(uint32_t));
    place(header.municipalities, draft.municipalities.size(), sizeof(Municipality));
    place(header.towns, towns, sizeof(TownEntry));
    place(header.joined, draft.joined.size(), sizeof(L::JoinedAddress));
    place(header.pool, poolBytes, 1);
    size = at;
  }
};

// The texts, each written once into the pool.
class Pool {
 public:
  explicit Pool(const IndexDraft& draft) {
    auto add = [this](const std::string& s) {
      if (!s.empty() && at_.emplace(s, bytes_).second) bytes_ += s.size();
    };
    for (const auto& m : draft.municipalities) {
      add(m.name);
      add(m.folded);
      add(m.withoutGun);
      for (const auto& t : m.towns) add(t.base + t.note);
    }
    for (const auto& j : draft.joined) add(j.second);
  }
  size_t Bytes() const { return bytes_; }
  void WriteInto(char* pool) const {
    for (const auto& [text, at] : at_) std::memcpy(pool + at, text.data(), text.size());
  }
  // Where `s` lies from `holder` (both places in the block).
  PoolText From(const std::string& s, size_t poolAt, size_t holder) const {
    PoolText t;
    if (s.empty()) return t;
    t.from = static_cast<int32_t>(static_cast<int64_t>(poolAt + at_.at(s)) - static_cast<int64_t>(holder));
    t.length = static_cast<uint32_t>(s.size());
    return t;
  }
  size_t At(const std::string& s) const { return at_.at(s); }

 private:
  std::unordered_map<std::string, size_t> at_;
  size_t bytes_ = 0;
};

// Whether a text held by the object at `holder` lies in the pool; in 64
// bits, where no sum can overflow.
inline bool TextInPool(uint64_t holder, const PoolText& t, uint64_t poolBegin, uint64_t poolEnd) {
  const int64_t at = static_cast<int64_t>(holder) + t.from;
  return t.length == 0 || (at >= static_cast<int64_t>(poolBegin) && static_cast<uint64_t>(at) + t.length <= poolEnd);
}

bool SectionFits(const TownIndexLayout::Section& s, size_t each, size_t size) {
  if (s.at % 8 != 0 || s.at < sizeof(TownIndexLayout::Header) || s.at > size) return false;
  return s.count <= (size - s.at) / each;
}

}  // namespace

uint64_t TownIndexLayout::MostBytesFor(uint64_t areaSize) {
  // The whole country's index is about 0.8 times its area file; a file far
  // larger than that for its data is none this program made.
  return 8 * areaSize + (uint64_t{1} << 20);
}

FileBytes TownIndexLayout::Pack(const IndexDraft& draft, const DataFingerprint& area) {
  const Pool pool(draft);
  Plan plan(draft, pool.Bytes());
  // Texts are reached by 32-bit distances.
  if (plan.size > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      area.size > std::numeric_limits<uint32_t>::max())
    throw std::length_error("the town index would exceed 2 GiB");
  Header& h = plan.header;
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kTownIndexVersion;
  h.byteOrder = kByteOrder;
  h.size = plan.size;
  h.areaSize = area.size;
  h.areaCrc = area.crc;
  h.recordCount = static_cast<uint32_t>(draft.codeAt.size());

  FileBytes bytes(plan.size);  // fresh anonymous memory: zeroed
  char* block = bytes.Data();
  std::memcpy(block, &h, sizeof h);
  if (!draft.codeAt.empty())
    std::memcpy(block + h.codes.at, draft.codeAt.data(), draft.codeAt.size() * sizeof(uint32_t));
  pool.WriteInto(block + h.pool.at);

  size_t townAt = h.towns.at;
  for (size_t i = 0; i < draft.municipalities.size(); ++i) {
    const MunicipalityDraft& d = draft.municipalities[i];
    const size_t at = h.municipalities.at + i * sizeof(Municipality);
    Municipality* m = new (block + at) Municipality();
    m->otherTowns_ = d.otherTowns;
    m->whole_ = d.whole;
    m->prefecture_ = d.prefecture;
    m->wholeNeedsNumber_ = d.wholeNeedsNumber ? 1 : 0;
    m->name_ = pool.From(d.name, h.pool.at, at);
    m->folded_ = pool.From(d.folded, h.pool.at, at);
    m->withoutGun_ = pool.From(d.withoutGun, h.pool.at, at);
    m->townsFrom_ = static_cast<int64_t>(townAt) - static_cast<int64_t>(at);
    m->townCount_ = static_cast<uint32_t>(d.towns.size());
    for (const TownDraft& t : d.towns) {
      TownEntry* e = new (block + townAt) TownEntry();
      e->record_ = t.record;
      e->textFrom_ = pool.From(t.base + t.note, h.pool.at, townAt).from;
      e->baseLength_ = static_cast<uint16_t>(t.base.size());
      e->noteLength_ = static_cast<uint16_t>(t.note.size());
      e->townLength_ = static_cast<uint16_t>(t.townLength);
      const long floor = t.read.floor > -kFloorElsewhere || t.read.floor <= kFloorElsewhere ? kFloorElsewhere : t.read.floor;
      e->kindAndFloor_ = static_cast<uint16_t>(static_cast<uint16_t>(floor * 16) | static_cast<uint16_t>(t.read.kind));
      townAt += sizeof(TownEntry);
    }
  }
  auto* joined = reinterpret_cast<JoinedAddress*>(block + h.joined.at);
  for (size_t i = 0; i < draft.joined.size(); ++i) {
    const auto& [record, address] = draft.joined[i];
    new (joined + i) JoinedAddress{record, static_cast<uint32_t>(h.pool.at + pool.At(address)),
                                   static_cast<uint32_t>(address.size())};
  }
  bytes.SetSize(plan.size);
  return bytes;
}

bool TownIndexLayout::Check(std::string_view block, std::string_view area, const DataFingerprint& areaFingerprint) {
  if (block.size() < sizeof(Header) || reinterpret_cast<uintptr_t>(block.data()) % 8 != 0) return false;
  Header h;
  std::memcpy(&h, block.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kTownIndexVersion ||
      h.byteOrder != kByteOrder || h.size != block.size() || h.size > MostBytesFor(area.size()) ||
      h.areaSize != area.size())
    return false;
  const size_t size = block.size();
  if (!SectionFits(h.codes, sizeof(uint32_t), size) || !SectionFits(h.municipalities, sizeof(Municipality), size) ||
      !SectionFits(h.towns, sizeof(TownEntry), size) || !SectionFits(h.joined, sizeof(JoinedAddress), size) ||
      !SectionFits(h.pool, 1, size) || h.codes.count != h.recordCount)
    return false;
  if (areaFingerprint.size != area.size() || areaFingerprint.crc != h.areaCrc) return false;

  // Every reference inside the block: a look at each object, no work.
  const char* b = block.data();
  const uint64_t poolBegin = h.pool.at, poolEnd = h.pool.at + h.pool.count;
  auto isRecord = [&](int64_t r) { return r >= 0 && static_cast<uint64_t>(r) < h.recordCount; };
  const auto* codes = SectionOf<uint32_t>(b, h.codes);
  for (uint64_t r = 0; r < h.recordCount; ++r)
    if (codes[r] >= area.size()) return false;
  const int prefectures = static_cast<int>(TownIndex::Prefectures().size());
  const auto* municipalities = SectionOf<Municipality>(b, h.municipalities);
  for (uint64_t i = 0; i < h.municipalities.count; ++i) {
    const Municipality& m = municipalities[i];
    const size_t at = h.municipalities.at + i * sizeof(Municipality);
    const int64_t towns = static_cast<int64_t>(at) + m.townsFrom_ - static_cast<int64_t>(h.towns.at);
    if (m.prefecture_ < 0 || m.prefecture_ >= prefectures || (m.otherTowns_ != -1 && !isRecord(m.otherTowns_)) ||
        (m.whole_ != -1 && !isRecord(m.whole_)) || !TextInPool(at, m.name_, poolBegin, poolEnd) || !TextInPool(at, m.folded_, poolBegin, poolEnd) ||
        !TextInPool(at, m.withoutGun_, poolBegin, poolEnd) || towns < 0 || towns % static_cast<int64_t>(sizeof(TownEntry)) != 0 ||
        static_cast<uint64_t>(towns) / sizeof(TownEntry) + m.townCount_ > h.towns.count)
      return false;
  }
  const auto* towns = SectionOf<TownEntry>(b, h.towns);
  for (uint64_t i = 0; i < h.towns.count; ++i) {
    const TownEntry& e = towns[i];
    const size_t at = h.towns.at + i * sizeof(TownEntry);
    const PoolText text{e.textFrom_, uint32_t{e.baseLength_} + e.noteLength_};
    if (!isRecord(e.record_) || !TextInPool(at, text, poolBegin, poolEnd) || e.townLength_ > e.baseLength_ ||
        (e.kindAndFloor_ & 0xF) > static_cast<uint16_t>(NoteKind::Unread))
      return false;
  }
  const auto* joined = SectionOf<JoinedAddress>(b, h.joined);
  for (uint64_t i = 0; i < h.joined.count; ++i) {
    const JoinedAddress& j = joined[i];
    if (!isRecord(j.record) || j.at < poolBegin || uint64_t{j.at} + j.length > poolEnd ||
        (i > 0 && joined[i - 1].record >= j.record))
      return false;
  }
  return true;
}

}  // namespace brevanto::address
