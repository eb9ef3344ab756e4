// Record kinds of the binary object format and how declared fields map onto them; shared by
// the reader and the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine::nrbf::detail {

enum class Rec : uint8_t {
  Header = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  ObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  Library = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class Prim : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// Bytes of a fixed-width primitive; 0 for kinds this reader does not take (char, decimal).
int PrimWidth(Prim p);
// "System.Int32" and so on.
std::string_view PrimTypeName(Prim p);

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kSystemSuffix =
    ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr int kMaxDepth = 32;
inline constexpr int32_t kMaxItems = 1 << 24;

// How one declared field is stored.
struct Shape {
  enum Kind : uint8_t { Primitive, String, List } kind = Primitive;
  enum Item : uint8_t { PrimItem, StringItem, RecordItem } item = PrimItem;
  bool nullable = false;
  Prim prim = Prim::None;  // the primitive, or the list items' primitive
  std::string itemClass;   // record items
};

// Throws UnsupportedField for a type the format cannot hold.
Shape ShapeOf(FieldAccess& field, const std::string& name);
// The stored name of the list class of `shape` (a List shape).
std::string ListClassName(const Shape& shape, std::string_view library);
// The assembly's simple name: the text before the first comma.
std::string_view SimpleName(std::string_view library);

}  // namespace engine::nrbf::detail
