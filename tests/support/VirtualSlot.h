#pragma once
// Which entry of its class's virtual table a virtual member function takes,
// read from a pointer to it. On the Itanium C++ ABI (GCC and Clang on Linux)
// such a pointer holds 1 + the entry's byte offset; the first virtual
// function takes entry 0, a virtual destructor two entries in a row.

#include <cstddef>
#include <cstring>

template <class MemberFunction>
std::ptrdiff_t VirtualSlot(MemberFunction function) {
  struct Representation {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
  };
  static_assert(sizeof(MemberFunction) == sizeof(Representation), "not an Itanium member function pointer");
  Representation rep;
  std::memcpy(&rep, &function, sizeof(rep));
  // An even value is the address of a function that is not virtual.
  if ((rep.ptr & 1) == 0) return -1;
  return (rep.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}
