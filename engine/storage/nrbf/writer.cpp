// The writer follows the standard writer's object-id rules so that the bytes match it:
// - ids come from one counter, shared with the library record; the root is 1;
// - every id lookup advances the counter, a new object takes the value it had, and a lookup of
//   the object looked up just before is answered without advancing it;
// - value records (list items of record type) take the negated counter;
// - objects referenced from members are written after the current one, in the order they were
//   first referenced; strings are written where first met and referenced after that (equal
//   strings are one object); lists of capacity 0 of one item type share one empty array.
#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "engine/storage/nrbf/format.h"
#include "engine/storage/nrbf/nrbf.h"

namespace engine::nrbf {

using namespace detail;

namespace {

// I32 and Raw copy values straight from memory, so on a big-endian host every multi-byte number
// would come out with its bytes swapped.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

class Writer {
 public:
  explicit Writer(std::string_view library) : library_(library) {}

  // Writes the root first, then drains the queue, which WriteList may extend while it runs. Root
  // with two lists of nonzero capacity, A and B, and no other members: root 1, library 2, A 3, B
  // 4, then A's items 5 and B's items 6, written in the order A, B, A's items, B's items. The
  // output buffer is moved out at the end, so a Writer serves one run.
  std::string Run(FieldList& root, std::string_view className) {
    Byte(Rec::Header);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    // Must be the first id taken: the header above has already named 1 as the root.
    int rootId = Unique();
    WriteClass(rootId, root, std::string(className), false);
    while (!queue_.empty()) {
      Pending p = std::move(queue_.front());
      queue_.pop_front();
      if (p.isList) {
        WriteList(p);
      } else {
        WriteItems(p);
      }
    }
    Byte(Rec::MessageEnd);
    return std::move(out_);
  }

 private:
  // Work put off until the current object is complete. A list passes through the queue twice:
  // WriteList writes the list object, then moves `list` and `shape` into a second entry for its
  // items array.
  struct Pending {
    bool isList;  // the list object, or its items array
    int id;
    std::unique_ptr<ListAccess> list;
    Shape shape;
  };

  // ---- ids ----
  int Lookup(const std::string& key, bool* isNew) {
    // Only an immediate repeat is free. With the counter at 5, looking up a, b, a gives 5, 6, 5,
    // but the last lookup still uses up 7, so the next new object gets 8. Looking up a, a gives 5,
    // 5 and leaves the counter at 6.
    if (hasPrevious_ && key == previousKey_) {
      *isNew = false;
      return previousId_;
    }
    int candidate = counter_++;
    auto [it, inserted] = ids_.try_emplace(key, candidate);
    *isNew = inserted;
    previousKey_ = key;
    previousId_ = it->second;
    hasPrevious_ = true;
    return it->second;
  }
  // The running number makes each key new, so the object is never shared. It still goes through
  // Lookup and so replaces the remembered previous key. The prefixes #, l, s and e keep the kinds
  // of key apart in one map.
  int Unique() {
    bool isNew;
    return Lookup("#" + std::to_string(uniques_++), &isNew);
  }
  // Bypasses Lookup, so the remembered key survives: a string that ends one record and starts the
  // next still counts as an immediate repeat.
  int ValueId() { return -(counter_++); }

  // ---- bytes ----
  void Byte(Rec r) { out_.push_back(static_cast<char>(r)); }
  void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void I32(int32_t v) { Raw(&v, 4); }
  void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  // Length in bytes, seven bits at a time with the low group first; the high bit says another byte
  // follows. 300 becomes AC 02. The do-while makes an empty string write its single 0 byte.
  void Lps(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      Byte(b);
    } while (n);
    out_.append(s);
  }

  void EnsureLibrary() {
    // 0 can mean "not written yet" because the counter starts at 1. The first call comes from the
    // root's WriteClass, so the library takes the id right after the root.
    if (libraryId_ != 0) return;
    bool isNew;
    libraryId_ = Lookup("l" + library_, &isNew);
    Byte(Rec::Library);
    I32(libraryId_);
    Lps(library_);
  }

  void WriteString(const std::string& s) {
    bool isNew;
    int id = Lookup("s" + s, &isNew);
    if (isNew) {
      Byte(Rec::ObjectString);
      I32(id);
      Lps(s);
    } else {
      Byte(Rec::MemberReference);
      I32(id);
    }
  }

  // Picks the shortest record for a run of nulls: 1 has its own record, 2 to 255 take a one-byte
  // count, 256 and up a four-byte count.
  void WriteNulls(int64_t n) {
    if (n <= 0) return;
    if (n == 1) {
      Byte(Rec::ObjectNull);
    } else if (n < 256) {
      Byte(Rec::ObjectNullMultiple256);
      Byte(static_cast<uint8_t>(n));
    } else {
      Byte(Rec::ObjectNullMultiple);
      I32(static_cast<int32_t>(n));
    }
  }

  void MemberType(const Shape& s) {
    switch (s.kind) {
      case Shape::Primitive:
        Byte(static_cast<uint8_t>(BinType::Primitive));
        break;
      case Shape::String:
        Byte(static_cast<uint8_t>(BinType::String));
        break;
      case Shape::List:
        Byte(static_cast<uint8_t>(BinType::SystemClass));
        break;
    }
  }
  // Extra type data, written in a second pass after all the member types. Strings add nothing
  // here, so a reader has to match these entries to members by kind.
  void MemberInfo(const Shape& s) {
    if (s.kind == Shape::Primitive) Byte(static_cast<uint8_t>(s.prim));
    if (s.kind == Shape::List) Lps(ListClassName(s, library_));
  }

  // A class object: its class record (full the first time, by id after) and member values.
  // `zero` writes the default of a value record: zeros and nulls.
  void WriteClass(int id, FieldList& fields, const std::string& className, bool zero) {
    EnsureLibrary();
    auto& items = fields.items();
    std::vector<Shape> shapes;
    shapes.reserve(items.size());
    for (auto& it : items) shapes.push_back(ShapeOf(*it.access, it.name));

    auto known = classIds_.find(className);
    if (known != classIds_.end()) {
      Byte(Rec::ClassWithId);
      I32(id);
      I32(known->second);
    } else {
      // The first object of a class carries its layout and later ones name that object's id, which
      // is negative if it was a list item. Later objects repeat no names or types, so their fields
      // must come in the same order with the same shapes.
      classIds_.emplace(className, id);
      Byte(Rec::ClassWithMembersAndTypes);
      I32(id);
      Lps(className);
      I32(static_cast<int32_t>(items.size()));
      for (auto& it : items) Lps(it.name);
      for (auto& s : shapes) MemberType(s);
      for (auto& s : shapes) MemberInfo(s);
      I32(libraryId_);
    }
    for (size_t i = 0; i < items.size(); ++i) WriteValue(*items[i].access, shapes[i], zero);
  }

  void WriteValue(FieldAccess& f, const Shape& s, bool zero) {
    if (s.kind == Shape::Primitive) {
      int width = PrimWidth(s.prim);
      if (zero) {
        Zeros(static_cast<size_t>(width));
      } else if (s.prim == Prim::Boolean) {
        Byte(*static_cast<bool*>(f.ptr()) ? 1 : 0);
      } else {
        Raw(f.ptr(), static_cast<size_t>(width));
      }
      return;
    }
    if (zero) {
      Byte(Rec::ObjectNull);
      return;
    }
    // Owns the unwrapped value while `value` points into it, so it has to outlive the uses below.
    std::unique_ptr<FieldAccess> held;
    FieldAccess* value = &f;
    if (s.nullable) {
      held = f.AsNullable()->Value();
      if (!held) {
        Byte(Rec::ObjectNull);
        return;
      }
      value = held.get();
    }
    if (s.kind == Shape::String) {
      WriteString(*static_cast<std::string*>(value->ptr()));
      return;
    }
    // The list takes its id now, at the point of reference, though its body is written later;
    // taking it on dequeue would change the numbering.
    int id = Unique();
    queue_.push_back({true, id, value->AsList(), s});
    Byte(Rec::MemberReference);
    I32(id);
  }

  void WriteList(Pending& p) {
    std::string name = ListClassName(p.shape, library_);
    auto known = classIds_.find(name);
    if (known != classIds_.end()) {
      Byte(Rec::ClassWithId);
      I32(p.id);
      I32(known->second);
    } else {
      classIds_.emplace(name, p.id);
      Byte(Rec::SystemClassWithMembersAndTypes);
      I32(p.id);
      Lps(name);
      I32(3);
      Lps("_items");
      Lps("_size");
      Lps("_version");
      switch (p.shape.item) {
        case Shape::PrimItem:
          Byte(static_cast<uint8_t>(BinType::PrimitiveArray));
          break;
        case Shape::StringItem:
          Byte(static_cast<uint8_t>(BinType::StringArray));
          break;
        case Shape::RecordItem:
          Byte(static_cast<uint8_t>(BinType::Class));
          break;
      }
      Byte(static_cast<uint8_t>(BinType::Primitive));
      Byte(static_cast<uint8_t>(BinType::Primitive));
      if (p.shape.item == Shape::PrimItem) Byte(static_cast<uint8_t>(p.shape.prim));
      if (p.shape.item == Shape::RecordItem) {
        Lps(p.shape.itemClass + "[]");
        I32(libraryId_);
      }
      Byte(static_cast<uint8_t>(Prim::Int32));
      Byte(static_cast<uint8_t>(Prim::Int32));
    }
    bool isNew;
    // Empty lists of one type look up the same key, so only the first queues an array and the rest
    // just refer to it. The test is on capacity: a list with size 0 but capacity 4 gets an array
    // of its own.
    int itemsId = p.list->capacity() == 0 ? Lookup("e" + name, &isNew) : (isNew = true, Unique());
    Byte(Rec::MemberReference);
    I32(itemsId);
    I32(p.list->size());
    I32(p.list->version());
    // Moves the list away, so its size and version have to be read before this.
    if (isNew) queue_.push_back({false, itemsId, std::move(p.list), std::move(p.shape)});
  }

  // Arrays are written at full capacity, with unused slots filled in. Capacity must not be below
  // size, as the difference is used as an unsigned count. Three Int32 items with capacity 4 give
  // 12 bytes of data and 4 of zeros.
  void WriteItems(Pending& p) {
    ListAccess& list = *p.list;
    const int size = list.size(), capacity = list.capacity();
    switch (p.shape.item) {
      case Shape::PrimItem: {
        size_t width = static_cast<size_t>(PrimWidth(p.shape.prim));
        Byte(Rec::ArraySinglePrimitive);
        I32(p.id);
        I32(capacity);
        Byte(static_cast<uint8_t>(p.shape.prim));
        for (int i = 0; i < size; ++i) Raw(list.Element(i)->ptr(), width);
        Zeros(width * static_cast<size_t>(capacity - size));
        break;
      }
      case Shape::StringItem: {
        Byte(Rec::ArraySingleString);
        I32(p.id);
        I32(capacity);
        for (int i = 0; i < size; ++i)
          WriteString(*static_cast<std::string*>(list.Element(i)->ptr()));
        WriteNulls(capacity - size);
        break;
      }
      case Shape::RecordItem: {
        Byte(Rec::BinaryArray);
        I32(p.id);
        Byte(0);  // single-dimensional
        I32(1);   // rank
        I32(capacity);
        Byte(static_cast<uint8_t>(BinType::Class));
        Lps(p.shape.itemClass);
        I32(libraryId_);
        for (int i = 0; i < capacity; ++i) {
          // Unused slots take an id too, so the counter moves on by at least the capacity.
          int id = ValueId();
          if (i < size) {
            FieldList fields;
            list.Element(i)->ReflectRecord(fields);
            WriteClass(id, fields, p.shape.itemClass, false);
          } else {
            // Record slots hold values rather than references, so a spare one is a whole record
            // and not a null. The default element supplies the field layout; with `zero` set,
            // WriteValue does not read its values.
            list.WithDefaultElement([&](FieldAccess& item) {
              FieldList fields;
              item.ReflectRecord(fields);
              WriteClass(id, fields, p.shape.itemClass, true);
            });
          }
        }
        break;
      }
    }
  }

  std::string library_;
  std::string out_;
  int counter_ = 1;
  int uniques_ = 0;
  int libraryId_ = 0;
  std::unordered_map<std::string, int> ids_;
  std::string previousKey_;
  int previousId_ = 0;
  bool hasPrevious_ = false;
  std::unordered_map<std::string, int> classIds_;
  std::deque<Pending> queue_;
};

}  // namespace

// Each call builds a new Writer, so ids, shared strings and known classes never carry over between
// outputs.
std::string WriteFields(FieldList& fields, ClassName name) {
  return Writer(name.library).Run(fields, name.className);
}

}  // namespace engine::nrbf
