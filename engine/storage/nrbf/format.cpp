/*
 * Maps declared fields onto their stored form and builds the type names that go with it. ShapeOf
 * inspects a field's accessor, unwraps a nullable by calling itself on the inner value, and
 * returns a Shape that says what to store. ListClassName turns a list Shape into the full stored
 * class name, taking primitive item names from PrimTypeName. No state is kept between calls. A
 * type outside the supported set makes ShapeOf throw UnsupportedField, with the field's name in
 * the message.
 */
#include "engine/storage/nrbf/format.h"

#include "engine/storage/list.h"
#include "engine/storage/nrbf/nrbf.h"

namespace engine::nrbf::detail {

int PrimWidth(Prim p) {
  switch (p) {
    case Prim::Boolean:
    case Prim::Byte:
    case Prim::SByte:
      return 1;
    case Prim::Int16:
    case Prim::UInt16:
      return 2;
    case Prim::Int32:
    case Prim::UInt32:
    case Prim::Single:
      return 4;
    case Prim::Double:
    case Prim::Int64:
    case Prim::UInt64:
    case Prim::TimeSpan:
    case Prim::DateTime:
      return 8;
    default:
      return 0;
  }
}

std::string_view PrimTypeName(Prim p) {
  switch (p) {
    case Prim::Boolean:
      return "System.Boolean";
    case Prim::Int32:
      return "System.Int32";
    case Prim::Int64:
      return "System.Int64";
    case Prim::Single:
      return "System.Single";
    case Prim::Double:
      return "System.Double";
    default:
      return "";
  }
}

namespace {
Prim PrimOf(const std::type_info& t) {
  if (t == typeid(bool)) return Prim::Boolean;
  if (t == typeid(int32_t)) return Prim::Int32;
  // Where int64_t is an alias of long, long long is a distinct type of the same width, so both are
  // tested.
  if (t == typeid(int64_t) || t == typeid(long long)) return Prim::Int64;
  if (t == typeid(float)) return Prim::Single;
  if (t == typeid(double)) return Prim::Double;
  return Prim::None;
}

[[noreturn]] void Unsupported(const std::string& name, const std::string& why) {
  throw UnsupportedField("field '" + name + "': " + why);
}
}  // namespace

Shape ShapeOf(FieldAccess& field, const std::string& name) {
  Shape s;
  if (auto nullable = field.AsNullable()) {
    nullable->WithDefaultValue([&](FieldAccess& inner) {
      if (inner.AsNullable()) Unsupported(name, "a nullable of a nullable");
      s = ShapeOf(inner, name);
    });
    // An optional int arrives here with an inner Primitive shape and is refused. An optional
    // string or list keeps the inner shape and only gains the nullable flag.
    if (s.kind == Shape::Primitive) Unsupported(name, "only strings and lists can be null");
    s.nullable = true;
    return s;
  }
  if (Prim p = PrimOf(field.type()); p != Prim::None) {
    s.kind = Shape::Primitive;
    s.prim = p;
    return s;
  }
  if (field.type() == typeid(std::string)) {
    s.kind = Shape::String;
    return s;
  }
  if (auto list = field.AsList()) {
    s.kind = Shape::List;
    const std::type_info& t = list->elementType();
    if (Prim p = PrimOf(t); p != Prim::None) {
      s.item = Shape::PrimItem;
      s.prim = p;
    } else if (t == typeid(std::string)) {
      s.item = Shape::StringItem;
    } else if (list->elementIsRecord()) {
      s.item = Shape::RecordItem;
      s.itemClass = list->elementClass();
      if (s.itemClass.empty()) Unsupported(name, "its item record declares no kNrbfClass");
    } else {
      Unsupported(name, "unsupported list item type " + PrettyTypeName(t));
    }
    return s;
  }
  Unsupported(name, "unsupported type " + PrettyTypeName(field.type()));
}

std::string ListClassName(const Shape& shape, std::string_view library) {
  std::string out(kListPrefix);
  switch (shape.item) {
    case Shape::PrimItem:
      out += PrimTypeName(shape.prim);
      out += kSystemSuffix;
      break;
    case Shape::StringItem:
      out += "System.String";
      out += kSystemSuffix;
      break;
    case Shape::RecordItem:
      // The library text goes in whole, so whatever follows its first comma also becomes part of
      // the stored name.
      out += shape.itemClass;
      out += ", ";
      out += library;
      break;
  }
  out += "]]";
  return out;
}

std::string_view SimpleName(std::string_view library) {
  auto comma = library.find(',');
  // Without a comma, find gives npos and substr keeps the whole text. "Game, Culture=neutral"
  // gives "Game". The result points into the argument's characters, which must outlive it.
  std::string_view s = library.substr(0, comma);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace engine::nrbf::detail
