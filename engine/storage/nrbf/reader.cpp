// The reader works in two passes. The first parses every record of the stream into neutral
// objects (classes with their member values, strings, arrays), checking each length and count
// against the bytes left; nothing is created by a name from the file. The second binds the
// root object to the record's declarations, resolving references by id and checking every
// class name, member name and member type against what the declarations expect.
#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/storage/nrbf/format.h"
#include "engine/storage/nrbf/nrbf.h"

namespace engine::nrbf {

using namespace detail;

namespace {

// Raised for faults in the bytes by both the parser and the binder, and turned into the error text
// in ReadFields. It is separate from UnsupportedField, which reports a fault in the declarations.
struct BadData : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Hex(size_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%zx", v);
  return buf;
}

// The declared type of a class member, or the element type of a BinaryArray. The member `bin`
// decides which of the other fields carry meaning; the rest keep their defaults.
struct MemberType {
  BinType bin = BinType::Primitive;
  Prim prim = Prim::None;  // Primitive, PrimitiveArray
  std::string cls;         // SystemClass, Class
  int32_t library = 0;     // Class
};

// A class layout, kept once and shared by the objects that name it by id. `members` and `types`
// run in parallel: entry i of one belongs to entry i of the other.
struct ClassMeta {
  std::string name;
  bool system = false;
  int32_t library = 0;
  std::vector<std::string> members;
  std::vector<MemberType> types;
};

// A member value or an array element.
struct Value {
  enum Kind : uint8_t { Null, Primitive, Ref } kind = Null;
  Prim prim = Prim::None;
  uint64_t bits = 0;  // Primitive: the raw value; Null: how many nulls (array elements)
  int32_t ref = 0;
};

// The id is not looked up here. It may belong to an object that comes later in the stream, so
// Binder::Resolve checks it once parsing is complete.
Value RefTo(int32_t id) {
  Value v;
  v.kind = Value::Ref;
  v.ref = id;
  return v;
}
// A run of `n` nulls.
Value Nulls(int64_t n) {
  // The kind stays Null by default. The count sits in `bits`, so a run of 200 nulls costs one
  // Value instead of 200.
  Value v;
  v.bits = static_cast<uint64_t>(n);
  return v;
}

// One parsed object of whichever kind; `kind` tells which fields are filled. `arrayKind` matters
// only for ObjArray and records which record type the array came from, because the binder accepts
// string lists only from a StringArray and record lists only from a BinaryArray.
struct Obj {
  enum Kind : uint8_t { Class, String, PrimArray, ObjArray } kind = Class;
  enum ArrayKind : uint8_t { StringArray, ObjectArray, BinaryArray } arrayKind = StringArray;
  size_t offset = 0;          // where the record starts, for messages
  int meta = -1;              // Class
  std::vector<Value> values;  // Class members; ObjArray elements (null runs as one value)
  std::string str;            // String
  Prim prim = Prim::None;     // PrimArray
  int32_t length = 0;         // arrays
  std::string_view raw;       // PrimArray values
  MemberType element;         // BinaryArray element type
};

// A cursor over the input: each read advances `pos_` after checking that the bytes are there. Run
// must finish before the accessors are used, since objects may refer to ids that appear later.
// PrimArray objects hold views into the input, so the input must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view data) : data_(data) {}

  void Run() {
    if (data_.empty()) Fail("empty file");
    if (U8() != static_cast<uint8_t>(Rec::Header)) Fail("not a serialization header", 0);
    // The header is one kind byte and four 32-bit integers, 17 bytes in all. Whether the root id
    // names an object is checked only when the binder resolves it.
    rootId_ = I32();
    I32();  // header id
    int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0) {
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }
    for (;;) {
      if (pos_ >= data_.size()) Fail("the stream ends before its end record");
      if (static_cast<Rec>(data_[pos_]) == Rec::MessageEnd) {
        ++pos_;
        break;
      }
      // The kind byte is only peeked at here, because ReadRecord reads it again itself.
      auto rec = static_cast<Rec>(data_[pos_]);
      if (rec == Rec::MemberReference || rec == Rec::ObjectNull ||
          rec == Rec::ObjectNullMultiple256 || rec == Rec::ObjectNullMultiple) {
        Fail("a reference or null outside an object", pos_);
      }
      // Handled here because ReadRecord, after taking a library, goes on to demand a value. A
      // library directly before the end record would otherwise fail.
      if (rec == Rec::Library) {
        ++pos_;
        ReadLibrary(pos_ - 1);
      } else {
        ReadRecord(0, false);
      }
    }
    // The end record must be the last byte, so trailing data is an error and not ignored.
    if (pos_ != data_.size()) Fail("bytes after the end record", pos_);
  }

  int32_t rootId() const { return rootId_; }
  const std::vector<Obj>& objects() const { return objs_; }
  const std::vector<ClassMeta>& metas() const { return metas_; }
  const std::unordered_map<int32_t, size_t>& byId() const { return byId_; }
  const std::unordered_map<int32_t, std::string>& libraries() const { return libs_; }

 private:
  [[noreturn]] void Fail(const std::string& what, size_t at) {
    throw BadData(what + " at offset " + Hex(at));
  }
  [[noreturn]] void Fail(const std::string& what) { throw BadData(what); }

  // `pos_` does not pass the end of the data, so this subtraction cannot wrap. Checks compare a
  // size with Left() instead of adding it to `pos_`, which could overflow for a huge size.
  size_t Left() const { return data_.size() - pos_; }
  void Need(size_t n) {
    if (Left() < n) {
      Fail("truncated: " + std::to_string(n) + " bytes needed, " + std::to_string(Left()) + " left",
           pos_);
    }
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(data_[pos_++]);
  }
  int32_t I32() {
    Need(4);
    int32_t v;
    // memcpy avoids an unaligned read. The bytes are taken in host order, which matches the
    // format's little-endian integers on a little-endian host.
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return v;
  }
  std::string_view Bytes(size_t n) {
    Need(n);
    auto s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // A count that takes at least `minBytes` bytes per entry.
  int32_t Count(const char* what, size_t minBytes) {
    size_t at = pos_;
    int32_t n = I32();
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n), at);
    // The product is formed in 64 bits, so a large count cannot wrap and pass. With minBytes 2, a
    // count of 11 needs at least 22 bytes left. Array lengths pass 0 and skip this test, since a
    // few bytes of null run can cover many elements; CheckLength caps them instead.
    if (minBytes > 0 && static_cast<uint64_t>(n) * minBytes > Left()) {
      Fail(std::string(what) + " " + std::to_string(n) + " exceeds the bytes left", at);
    }
    return n;
  }
  std::string Lps() {
    size_t at = pos_;
    uint32_t len = 0;
    // The length comes in groups of seven bits, lowest first, and a set high bit means another
    // byte follows. Bytes 0x96 0x01 give 0x16 + (1 << 7) = 22 + 128 = 150. The shift limit of 28
    // allows five bytes at most.
    for (int shift = 0;; shift += 7) {
      if (shift > 28) Fail("bad string length", at);
      uint8_t b = U8();
      len |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (len > Left()) Fail("string length " + std::to_string(len) + " exceeds the bytes left", at);
    // Every string read goes on as valid UTF-8: values, and names that reach messages.
    return utf8::Repaired(Bytes(len));
  }
  Prim ReadPrim() {
    size_t at = pos_;
    auto p = static_cast<Prim>(U8());
    // Width 0 covers char, decimal and numbers that are no known kind. Refusing them here means
    // that later code can use PrimWidth of a parsed type as a real size.
    if (PrimWidth(p) == 0) Fail("unsupported primitive type " + std::to_string(int(p)), at);
    return p;
  }
  int32_t LibraryRef() {
    size_t at = pos_;
    int32_t id = I32();
    // A library record must come before the first class that names it, so an unknown id is an
    // error at once.
    if (!libs_.count(id)) Fail("unknown library id " + std::to_string(id), at);
    return id;
  }

  size_t Register(int32_t id, Obj obj, size_t at) {
    if (id == 0) Fail("object id 0", at);
    // Objects and libraries share one id space, so a new id is looked up in both maps. ReadLibrary
    // makes the same check from its side.
    if (byId_.count(id) || libs_.count(id)) Fail("duplicate object id " + std::to_string(id), at);
    objs_.push_back(std::move(obj));
    byId_.emplace(id, objs_.size() - 1);
    return objs_.size() - 1;
  }

  MemberType ReadTypeInfo(BinType bin) {
    MemberType t;
    t.bin = bin;
    switch (bin) {
      case BinType::Primitive:
      case BinType::PrimitiveArray:
        t.prim = ReadPrim();
        break;
      case BinType::SystemClass:
        t.cls = Lps();
        break;
      case BinType::Class:
        t.cls = Lps();
        t.library = LibraryRef();
        break;
      case BinType::String:
      case BinType::Object:
      case BinType::ObjectArray:
      case BinType::StringArray:
        break;
      default:
        Fail("unknown member type " + std::to_string(int(bin)), pos_ - 1);
    }
    return t;
  }

  // The value lands in the low bytes of a zeroed 64-bit field on a little-endian host, with no
  // sign extension: an Int32 of -1 is held as 0xFFFFFFFF. Readers must therefore narrow `bits` to
  // the type's width before using it as a signed number.
  Value ReadPrimitive(Prim p) {
    size_t at = pos_;
    Value v;
    v.kind = Value::Primitive;
    v.prim = p;
    auto raw = Bytes(static_cast<size_t>(PrimWidth(p)));
    std::memcpy(&v.bits, raw.data(), raw.size());
    if (p == Prim::Boolean && v.bits > 1) Fail("a boolean that is neither 0 nor 1", at);
    return v;
  }

  // One record where a value is expected. Libraries are taken on the way.
  Value ReadRecord(int depth, bool inArray) {
    // Nested classes and arrays recurse through here, so the limit bounds stack use. Depths 0 to
    // kMaxDepth pass and the next one fails.
    if (depth > kMaxDepth) Fail("objects nested too deep", pos_);
    for (;;) {
      size_t at = pos_;
      auto rec = static_cast<Rec>(U8());
      switch (rec) {
        case Rec::Library:
          ReadLibrary(at);
          // A library is not a value, so the loop goes on to the record that follows it.
          continue;
        case Rec::ObjectString: {
          int32_t id = I32();
          Obj o;
          o.kind = Obj::String;
          o.offset = at;
          o.str = Lps();
          Register(id, std::move(o), at);
          return RefTo(id);
        }
        case Rec::MemberReference: {
          int32_t id = I32();
          return RefTo(id);
        }
        case Rec::ObjectNull:
          return Nulls(1);
        case Rec::ObjectNullMultiple256:
        case Rec::ObjectNullMultiple: {
          // A run stands for several elements, while a class member is exactly one value, so only
          // ReadElements allows it.
          if (!inArray) Fail("a null run outside an array", at);
          int32_t n = rec == Rec::ObjectNullMultiple ? I32() : U8();
          // ReadElements adds this count to its fill level. A run of zero would make no progress
          // and a negative one would move the level back.
          if (n <= 0) Fail("bad null run " + std::to_string(n), at);
          return Nulls(n);
        }
        case Rec::ClassWithId:
        case Rec::SystemClassWithMembersAndTypes:
        case Rec::ClassWithMembersAndTypes:
          return ReadClass(rec, at, depth);
        case Rec::ArraySinglePrimitive: {
          int32_t id = I32();
          Obj o;
          o.kind = Obj::PrimArray;
          o.offset = at;
          // The length is read before the item type, so the byte check has to wait for
          // ReadRawItems, where the item width is known.
          o.length = Count("array length", 0);
          o.prim = ReadPrim();
          ReadRawItems(o, at);
          Register(id, std::move(o), at);
          return RefTo(id);
        }
        case Rec::ArraySingleString:
        case Rec::ArraySingleObject: {
          int32_t id = I32();
          Obj o;
          o.kind = Obj::ObjArray;
          o.arrayKind = rec == Rec::ArraySingleString ? Obj::StringArray : Obj::ObjectArray;
          o.offset = at;
          o.length = Count("array length", 0);
          ReadElements(o, at, depth);
          Register(id, std::move(o), at);
          return RefTo(id);
        }
        case Rec::BinaryArray: {
          int32_t id = I32();
          size_t kindAt = pos_;
          uint8_t kind = U8();
          // Only one-dimensional arrays of shape 0 are taken. For that shape no lower bounds
          // follow the length, so the element type comes next.
          if (kind != 0) Fail("unsupported array shape " + std::to_string(kind), kindAt);
          size_t rankAt = pos_;
          if (I32() != 1) Fail("unsupported array rank", rankAt);
          Obj o;
          o.offset = at;
          o.length = Count("array length", 0);
          o.element = ReadTypeInfo(static_cast<BinType>(U8()));
          // Primitive items are stored as raw bytes and not as records. The result has the same
          // form as an ArraySinglePrimitive, so the binder treats both alike.
          if (o.element.bin == BinType::Primitive) {
            o.kind = Obj::PrimArray;
            o.prim = o.element.prim;
            ReadRawItems(o, at);
          } else {
            o.kind = Obj::ObjArray;
            o.arrayKind = Obj::BinaryArray;
            ReadElements(o, at, depth);
          }
          Register(id, std::move(o), at);
          return RefTo(id);
        }
        // Class records without member types end up here, as do boxed primitives and a header or
        // end record in the place of a value.
        default:
          Fail("unexpected record type " + std::to_string(int(rec)), at);
      }
    }
  }

  void ReadLibrary(size_t at) {
    int32_t id = I32();
    std::string name = Lps();
    if (id == 0 || libs_.count(id) || byId_.count(id)) Fail("duplicate library id", at);
    libs_.emplace(id, std::move(name));
  }

  void CheckLength(const Obj& o, size_t at) {
    // This caps arrays whose length the remaining bytes cannot vouch for. A null run takes five
    // bytes but may claim about two billion elements.
    if (o.length > kMaxItems) Fail("array length " + std::to_string(o.length) + " too large", at);
  }
  void ReadRawItems(Obj& o, size_t at) {
    CheckLength(o, at);
    // Three Int32 items need 3 * 4 = 12 bytes. After CheckLength the product is at most 2^24 * 8,
    // far below the 64-bit limit.
    uint64_t n = static_cast<uint64_t>(o.length) * static_cast<uint64_t>(PrimWidth(o.prim));
    if (n > Left())
      Fail("array of " + std::to_string(o.length) + " items exceeds the bytes left", at);
    o.raw = Bytes(static_cast<size_t>(n));
  }
  void ReadElements(Obj& o, size_t at, int depth) {
    CheckLength(o, at);
    int64_t filled = 0;
    // Counts elements, not records. For length 5, a reference, a run of three nulls and another
    // reference fill 1 + 3 + 1 and leave three entries in `values`. The sum is 64-bit, so a huge
    // run is refused without overflow. Length 0 reads nothing.
    while (filled < o.length) {
      size_t elemAt = pos_;
      Value v = ReadRecord(depth + 1, true);
      int64_t n = v.kind == Value::Null ? static_cast<int64_t>(v.bits) : 1;
      if (filled + n > o.length) Fail("array elements overrun the array length", elemAt);
      filled += n;
      o.values.push_back(v);
    }
  }

  // Reads the layout, or finds an earlier one by id, and then one value per member. Only members
  // declared Primitive are stored as bare bytes; the others are full records read through
  // ReadRecord.
  Value ReadClass(Rec rec, size_t at, int depth) {
    int32_t id = I32();
    int metaIndex;
    if (rec == Rec::ClassWithId) {
      size_t metaAt = pos_;
      int32_t metaId = I32();
      auto it = metaById_.find(metaId);
      if (it == metaById_.end())
        Fail("class id " + std::to_string(metaId) + " not described", metaAt);
      metaIndex = it->second;
    } else {
      ClassMeta m;
      m.system = rec == Rec::SystemClassWithMembersAndTypes;
      m.name = Lps();
      // Each member takes a name byte and a type byte at least.
      int32_t count = Count("member count", 2);
      m.members.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) m.members.push_back(Lps());
      std::vector<BinType> bins;
      // The type bytes of all members come first and the extra details follow as a second block,
      // hence two loops. For an int and a class member the stream holds 0, 4, then the primitive
      // kind, then the class name and library id.
      for (int32_t i = 0; i < count; ++i) bins.push_back(static_cast<BinType>(U8()));
      for (auto b : bins) m.types.push_back(ReadTypeInfo(b));
      if (!m.system) m.library = LibraryRef();
      metas_.push_back(std::move(m));
      metaIndex = static_cast<int>(metas_.size() - 1);
    }
    if (metaById_.count(id)) Fail("duplicate object id " + std::to_string(id), at);
    // The layout is entered before the members are read, so that an object nested in this one can
    // already name it. Ids of ClassWithId objects are entered too, so a later object may point at
    // any earlier instance of the class.
    metaById_.emplace(id, metaIndex);
    Obj o;
    o.kind = Obj::Class;
    o.offset = at;
    o.meta = metaIndex;
    // Read by index: a nested class may grow metas_.
    const size_t count = metas_[static_cast<size_t>(metaIndex)].types.size();
    o.values.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const MemberType t = metas_[static_cast<size_t>(metaIndex)].types[i];
      if (t.bin == BinType::Primitive) {
        o.values.push_back(ReadPrimitive(t.prim));
      } else {
        // Passing false rejects null runs, so `values` ends up with exactly one entry per member
        // and can be indexed together with `types`.
        o.values.push_back(ReadRecord(depth + 1, false));
      }
    }
    // Registration waits until the members are read, so nested objects come earlier in `objs_`. An
    // id reused inside the object is found when the outer one registers.
    Register(id, std::move(o), at);
    return RefTo(id);
  }

  std::string_view data_;
  size_t pos_ = 0;
  int32_t rootId_ = 0;
  std::vector<Obj> objs_;
  std::vector<ClassMeta> metas_;
  std::unordered_map<int32_t, size_t> byId_;
  std::unordered_map<int32_t, int> metaById_;
  std::unordered_map<int32_t, std::string> libs_;
};

// Binds parsed objects to declared fields.
class Binder {
 public:
  // Keeps a reference to the parser and a view of the library name, so both must outlive the
  // binder.
  Binder(const Parser& p, std::string_view library) : p_(p), library_(library) {}

  void BindRoot(FieldList& fields, std::string_view className) {
    // The root id is wrapped as a reference so that a missing or wrong root goes through the same
    // checks as any other record.
    BindClass(RefTo(p_.rootId()), fields, std::string(className), 0, "the root");
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) { throw BadData(what); }

  // Nulls fail here as well as primitives, so callers that accept null must test for it first. The
  // returned reference stays valid because parsing is over and the object list no longer changes.
  const Obj& Resolve(const Value& v, const std::string& where) {
    if (v.kind != Value::Ref) Fail(where + ": a value where an object was expected");
    auto it = p_.byId().find(v.ref);
    if (it == p_.byId().end()) {
      Fail(where + ": reference to object " + std::to_string(v.ref) + ", which the file lacks");
    }
    return p_.objects()[it->second];
  }

  std::string LibraryName(int32_t id) {
    auto it = p_.libraries().find(id);
    return it == p_.libraries().end() ? std::string() : it->second;
  }
  // Only the text before the first comma counts, so a different library version still matches. The
  // string from LibraryName is a temporary, but it lives until the comparison is done.
  bool OurLibrary(int32_t id) { return SimpleName(LibraryName(id)) == SimpleName(library_); }

  // "System.Collections.Generic.List`1[[Name, Assembly, ...]]" of the expected item type.
  bool ListNameMatches(const std::string& name, const Shape& s) {
    std::string_view n(name);
    if (!n.starts_with(kListPrefix) || !n.ends_with("]]")) return false;
    // The prefix ends in "[[" and the name in "]]", so the two cannot overlap and the length
    // cannot wrap. "Item, Game, Culture=neutral" remains of a record list's name: the type is
    // "Item" and the assembly "Game".
    n = n.substr(kListPrefix.size(), n.size() - kListPrefix.size() - 2);
    auto comma = n.find(',');
    std::string_view type = SimpleName(n);
    std::string_view assembly =
        comma == std::string_view::npos ? "" : SimpleName(n.substr(comma + 1));
    switch (s.item) {
      case Shape::PrimItem:
        // For primitives and strings the assembly is ignored, so the name of the system library
        // may differ from the one ListClassName writes.
        return type == PrimTypeName(s.prim);
      case Shape::StringItem:
        return type == "System.String";
      case Shape::RecordItem:
        return type == s.itemClass && assembly == SimpleName(library_);
    }
    return false;
  }

  static std::string Describe(const MemberType& t) {
    switch (t.bin) {
      case BinType::Primitive:
        return "primitive " + std::to_string(int(t.prim));
      case BinType::String:
        return "string";
      case BinType::Object:
        return "object";
      case BinType::SystemClass:
        return "system class " + t.cls;
      case BinType::Class:
        return "class " + t.cls;
      case BinType::ObjectArray:
        return "object array";
      case BinType::StringArray:
        return "string array";
      case BinType::PrimitiveArray:
        return "primitive array " + std::to_string(int(t.prim));
    }
    return "?";
  }

  // Compares declared types only, before any value is looked at. A member declared as plain object
  // is refused even if its value would fit. Nullability plays no part, as the stored type does not
  // express it.
  bool TypeMatches(const MemberType& t, const Shape& s) {
    switch (s.kind) {
      case Shape::Primitive:
        return t.bin == BinType::Primitive && t.prim == s.prim;
      case Shape::String:
        return t.bin == BinType::String;
      case Shape::List:
        return t.bin == BinType::SystemClass && ListNameMatches(t.cls, s);
    }
    return false;
  }

  void BindClass(const Value& v, FieldList& fields, const std::string& className, int depth,
                 const std::string& where) {
    // The parser's limit counts nested records in the stream, but a reference adds no nesting
    // there. Items that refer back to a record holding them would recurse without end, so binding
    // has its own limit.
    if (depth > kMaxDepth) Fail(where + ": records nested too deep");
    const Obj& o = Resolve(v, where);
    if (o.kind != Obj::Class) Fail(where + ": expected an object of class " + className);
    const ClassMeta& m = p_.metas()[static_cast<size_t>(o.meta)];
    // A record must be a library class. The system test also comes before the library check
    // because a system class has no library id of its own.
    if (m.system || m.name != className) {
      Fail(where + ": the file holds class '" + m.name + "', expected '" + className + "'");
    }
    if (!OurLibrary(m.library)) {
      Fail(where + ": class " + className + " of library '" + LibraryName(m.library) +
           "', expected '" + std::string(library_) + "'");
    }
    auto& items = fields.items();
    // Equal counts, no unknown name and no repeated name together mean that each declared field is
    // set exactly once. The order of members in the file does not matter, since they are matched
    // by name.
    if (m.members.size() != items.size()) {
      Fail("class " + className + " has " + std::to_string(m.members.size()) +
           " members, expected " + std::to_string(items.size()));
    }
    std::vector<bool> seen(items.size(), false);
    for (size_t i = 0; i < m.members.size(); ++i) {
      const std::string& member = m.members[i];
      size_t f = 0;
      while (f < items.size() && items[f].name != member) ++f;
      std::string at = "member '" + member + "' of class " + className;
      if (f == items.size()) Fail(at + ": no such field");
      if (seen[f]) Fail(at + ": given twice");
      seen[f] = true;
      FieldAccess& field = *items[f].access;
      Shape s = ShapeOf(field, member);
      if (!TypeMatches(m.types[i], s)) Fail(at + ": stored as " + Describe(m.types[i]));
      BindValue(o.values[i], field, s, depth, at);
    }
  }

  // Relies on TypeMatches having accepted the member, so a primitive value is known to have the
  // field's own type and width. Null resets a nullable field and empties any other string or list.
  void BindValue(const Value& v, FieldAccess& field, const Shape& s, int depth,
                 const std::string& at) {
    if (s.kind == Shape::Primitive) {
      if (s.prim == Prim::Boolean) {
        *static_cast<bool*>(field.ptr()) = v.bits != 0;
      } else {
        // Copies the low bytes of `bits`, the reverse of ReadPrimitive, and like it depends on a
        // little-endian host.
        std::memcpy(field.ptr(), &v.bits, static_cast<size_t>(PrimWidth(s.prim)));
      }
      return;
    }
    std::unique_ptr<FieldAccess> held;
    FieldAccess* target = &field;
    if (s.nullable) {
      auto nullable = field.AsNullable();
      if (v.kind == Value::Null) {
        nullable->Reset();
        return;
      }
      // `held` owns the accessor of the inner value, and `target` only points to it, so `held`
      // must live to the end of the function.
      held = nullable->Emplace();
      target = held.get();
    }
    if (s.kind == Shape::String) {
      auto* str = static_cast<std::string*>(target->ptr());
      str->clear();
      if (v.kind != Value::Null) *str = StringAt(v, at);
      return;
    }
    auto list = target->AsList();
    if (v.kind == Value::Null) {
      list->Restore(0, 0, 0);
      return;
    }
    BindList(Resolve(v, at), *list, s, depth, at);
  }

  // Two members may refer to the same string object. The result is a reference into the parser,
  // and callers copy it into their field.
  const std::string& StringAt(const Value& v, const std::string& at) {
    const Obj& o = Resolve(v, at);
    if (o.kind != Obj::String) Fail(at + ": expected a string object");
    return o.str;
  }

  int32_t IntMember(const Obj& o, const ClassMeta& m, size_t i, const std::string& at) {
    const MemberType& t = m.types[i];
    if (t.bin != BinType::Primitive || t.prim != Prim::Int32) {
      Fail(at + ": list member " + m.members[i] + " stored as " + Describe(t));
    }
    // Narrows to 32 unsigned bits first, so that a stored 0xFFFFFFFF comes back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(o.values[i].bits));
  }

  // The first `size` elements of an object array, null runs expanded to single nulls; a null
  // fails unless `nulls` allows it. `size` is within the array's length (checked before).
  std::vector<Value> LeadingObjects(const Obj& arr, int32_t size, const std::string& at,
                                    bool nulls) {
    std::vector<Value> out;
    out.reserve(static_cast<size_t>(size));
    for (const Value& v : arr.values) {
      // Stops at the count, so spare slots beyond it are not examined. A list of 3 in an array of
      // 4 may thus end in a null even where nulls are refused.
      if (static_cast<int32_t>(out.size()) == size) break;
      if (v.kind != Value::Null) {
        out.push_back(v);
        continue;
      }
      if (!nulls) Fail(at + ": a null item within the list's count");
      // A run can reach past the count into spare capacity, so it is cut off. With size 4, one
      // item taken and a run of 10, min(10, 4 - 1) adds 3 nulls.
      int64_t run =
          std::min<int64_t>(static_cast<int64_t>(v.bits),
                            static_cast<int64_t>(size) - static_cast<int64_t>(out.size()));
      out.insert(out.end(), static_cast<size_t>(run), Nulls(1));
    }
    return out;
  }

  // Checks the list class, its three members and the declared item type before it touches the
  // array, then restores the list's size and copies the items in.
  void BindList(const Obj& o, ListAccess& list, const Shape& s, int depth, const std::string& at) {
    if (o.kind != Obj::Class) Fail(at + ": expected a list object");
    const ClassMeta& m = p_.metas()[static_cast<size_t>(o.meta)];
    if (!m.system || !ListNameMatches(m.name, s)) {
      Fail(at + ": the file holds class '" + m.name + "', expected '" + ListClassName(s, library_) +
           "'");
    }
    if (m.members.size() != 3)
      Fail(at + ": a list class with " + std::to_string(m.members.size()) + " members");
    int itemsAt = -1, sizeAt = -1, versionAt = -1;
    for (size_t i = 0; i < 3; ++i) {
      const std::string& n = m.members[i];
      int* slot = n == "_items"     ? &itemsAt
                  : n == "_size"    ? &sizeAt
                  : n == "_version" ? &versionAt
                                    : nullptr;
      // With exactly three members, refusing unknown and repeated names means that all three
      // positions are filled. The index casts below depend on this, since a position left at -1
      // would become a huge index.
      if (!slot || *slot >= 0) Fail(at + ": unexpected list member '" + n + "'");
      *slot = static_cast<int>(i);
    }
    int32_t size = IntMember(o, m, static_cast<size_t>(sizeAt), at);
    int32_t version = IntMember(o, m, static_cast<size_t>(versionAt), at);
    if (size < 0) Fail(at + ": negative list count " + std::to_string(size));

    const MemberType& itemsType = m.types[static_cast<size_t>(itemsAt)];
    const Value& itemsValue = o.values[static_cast<size_t>(itemsAt)];
    bool typeOk = false;
    switch (s.item) {
      case Shape::PrimItem:
        typeOk = itemsType.bin == BinType::PrimitiveArray && itemsType.prim == s.prim;
        break;
      case Shape::StringItem:
        typeOk = itemsType.bin == BinType::StringArray;
        break;
      case Shape::RecordItem:
        // The member type names the array class, as in "Item[]", whereas the array record further
        // down names its element class, "Item".
        typeOk = itemsType.bin == BinType::Class && itemsType.cls == s.itemClass + "[]" &&
                 OurLibrary(itemsType.library);
        break;
    }
    if (!typeOk) Fail(at + ": list items stored as " + Describe(itemsType));
    if (itemsValue.kind == Value::Null) {
      // A missing array is accepted only for an empty list; the version is still carried over.
      if (size != 0) Fail(at + ": a list of " + std::to_string(size) + " items without items");
      list.Restore(0, 0, version);
      return;
    }
    const Obj& arr = Resolve(itemsValue, at);
    std::string itemsAtText = at + ": list items";
    switch (s.item) {
      case Shape::PrimItem: {
        if (arr.kind != Obj::PrimArray || arr.prim != s.prim)
          Fail(itemsAtText + ": not an array of the item type");
        // Must come before Restore and the copy. The raw bytes cover `length` items, so a larger
        // count would read past them.
        CheckCount(size, arr, at);
        // The array length is passed on beside the count, so 3 items in an array of 4 restore as
        // Restore(3, 4, version).
        list.Restore(size, arr.length, version);
        size_t width = static_cast<size_t>(PrimWidth(s.prim));
        for (int32_t i = 0; i < size; ++i) {
          std::memcpy(list.Element(i)->ptr(), arr.raw.data() + width * static_cast<size_t>(i),
                      width);
        }
        break;
      }
      case Shape::StringItem: {
        if (arr.kind != Obj::ObjArray || arr.arrayKind != Obj::StringArray)
          Fail(itemsAtText + ": not a string array");
        CheckCount(size, arr, at);
        // Other writers store null strings within the count; they read as empty strings.
        auto values = LeadingObjects(arr, size, at, true);
        list.Restore(size, arr.length, version);
        for (int32_t i = 0; i < size; ++i) {
          const Value& v = values[static_cast<size_t>(i)];
          auto* str = static_cast<std::string*>(list.Element(i)->ptr());
          if (v.kind == Value::Null)
            str->clear();
          else
            *str = StringAt(v, itemsAtText);
        }
        break;
      }
      case Shape::RecordItem: {
        if (arr.kind != Obj::ObjArray || arr.arrayKind != Obj::BinaryArray ||
            arr.element.bin != BinType::Class || arr.element.cls != s.itemClass ||
            !OurLibrary(arr.element.library)) {
          Fail(itemsAtText + ": not an array of " + s.itemClass);
        }
        CheckCount(size, arr, at);
        // Collected before Restore, so a null record within the count fails before the list is
        // resized. The result has exactly `size` entries, which makes the indexing below valid.
        auto values = LeadingObjects(arr, size, at, false);
        list.Restore(size, arr.length, version);
        for (int32_t i = 0; i < size; ++i) {
          FieldList fields;
          // The declarations of each new item fill a fresh field list, and BindClass then writes
          // through it into the item. Items may have lists of records themselves, hence the
          // increased depth.
          list.Element(i)->ReflectRecord(fields);
          BindClass(values[static_cast<size_t>(i)], fields, s.itemClass, depth + 1,
                    itemsAtText + " [" + std::to_string(i) + "]");
        }
        break;
      }
    }
  }

  static void CheckCount(int32_t size, const Obj& arr, const std::string& at) {
    if (size > arr.length) {
      Fail(at + ": list count " + std::to_string(size) + " beyond its array of " +
           std::to_string(arr.length));
    }
  }

  const Parser& p_;
  std::string_view library_;
};

}  // namespace

// The whole stream is parsed before binding starts, so malformed bytes leave the fields untouched.
// A failure during binding can leave some of them already set; Read therefore binds a fresh record
// and moves it into the caller's only on success.
bool ReadFields(std::string_view bytes, FieldList& fields, ClassName name, std::string* error) {
  try {
    Parser parser(bytes);
    parser.Run();
    Binder(parser, name.library).BindRoot(fields, name.className);
    return true;
  } catch (const BadData& e) {
    if (error) *error = e.what();
  } catch (const UnsupportedField& e) {
    if (error) *error = e.what();
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
  }
  return false;
}

}  // namespace engine::nrbf
