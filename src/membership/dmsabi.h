#pragma once

// The binary interface between the launcher and the membership-services
// library "dms" (libdms.so). Both sides include this header; the library is
// loaded at run time, so nothing here may change layout.
//
// Every object is a pointer to a table of functions, each called with the
// object itself first. Slots 0 to 2 of every table are QueryInterface,
// AddRef and Release. Results are 32-bit codes, 0 for success. The tables
// keep their slot order with natural 64-bit alignment (one pointer per
// slot); the static_asserts below hold that layout.

#include <cstddef>
#include <cstdint>

namespace Dms {

using Result = int32_t;

// A four-character code: its bytes, read from the most significant, spell it.
constexpr uint32_t Tag(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8)
        | uint32_t(uint8_t(code[3]));
}

inline constexpr Result Ok = 0;
inline constexpr Result ErrorResult = Result(Tag("erro"));
inline constexpr Result BufferTooSmall = Result(Tag("bufI"));
inline constexpr Result EndOfList = Result(Tag("eEnd"));

// Interface tags.
inline constexpr uint32_t BaseTag = Tag("bAsE");
inline constexpr uint32_t StringTag = Tag("bStr");
inline constexpr uint32_t SignedIntTag = Tag("sint");
inline constexpr uint32_t UnsignedIntTag = Tag("uint");
inline constexpr uint32_t ContentItemTag = Tag("ccnt");
inline constexpr uint32_t DownloadStartTag = Tag("ndwc");
// Content categories.
inline constexpr uint32_t WelcomePodsTag = Tag("wspd");
inline constexpr uint32_t NonMemberPodsTag = Tag("wsnp");
inline constexpr uint32_t ApplicationMoviesTag = Tag("smca");
inline constexpr uint32_t ApplicationMoviesPremiumTag = Tag("smpm");

static_assert(BaseTag == 0x62417345u);
static_assert(StringTag == 0x62537472u);

struct Object;
using Slot = void *;

// The first member of every object: its function table.
struct Object
{
    const Slot *table;
};

// Slots 0 to 2, shared by every table.
using QueryInterfaceFn = Result (*)(Object *self, uint32_t tag, Object **out);
using AddRefFn = Result (*)(Object *self);
using ReleaseFn = Result (*)(Object *self);

// A string value: slot 3.
using GetStringFn = Result (*)(Object *self, char *buffer, uint32_t *size);
// A signed or unsigned integer value: slot 3.
using GetSignedFn = Result (*)(Object *self, int32_t *out);
using GetUnsignedFn = Result (*)(Object *self, uint32_t *out);
inline constexpr int QueryInterfaceSlot = 0;
inline constexpr int AddRefSlot = 1;
inline constexpr int ReleaseSlot = 2;
inline constexpr int GetValueSlot = 3;
// Slot 4 of a value: its deleting destructor. Only the value's own Release
// calls it, when the last reference goes; the other side never does.
using DestroyFn = void (*)(Object *self);
inline constexpr int DestroySlot = 4;
inline constexpr int ValueSlotCount = 5;

// The library interface of "GetDMSLibraryInterface": slot 10 answers
// whether the library is compatible with this suite (flag non-zero: it is).
using IsCompatibleFn = Result (*)(Object *self, uint32_t *compatible);
inline constexpr int IsCompatibleSlot = 10;
// The library interface of "GetDMSLibraryInterface2": slot 5 hands out a
// string value with the client identifier.
using GetClientIdFn = Result (*)(Object *self, Object **clientId);
inline constexpr int GetClientIdSlot = 5;

// The content manager of "GetDMSContentMgrInterface".
// Slot 3: the items of a category as a list (filter: a string value).
using GetItemsFn = Result (*)(Object *self, uint32_t category, Object *filter, Object **list);
// Slot 9: downloads an item (named by a string value) of a category into a
// folder (a string value); 0 when the item's files are there.
using DownloadFn = Result (*)(Object *self, uint32_t category, Object *name, Object *folder);
// Slots 11 to 13: product code, locale and version (string values).
using ConfigureFn = Result (*)(Object *self, Object *value);
// Slot 14: the manager stops its work.
using ShutDownFn = Result (*)(Object *self);
inline constexpr int GetItemsSlot = 3;
inline constexpr int DownloadSlot = 9;
inline constexpr int SetProductSlot = 11;
inline constexpr int SetLocaleSlot = 12;
inline constexpr int SetVersionSlot = 13;
inline constexpr int ShutDownSlot = 14;

// A list: slot 3 hands out an iterator; the iterator's slot 3 gives the
// next pair, each with a reference, or EndOfList after the last.
using GetIteratorFn = Result (*)(Object *self, Object **iterator);
using NextFn = Result (*)(Object *self, Object **key, Object **value);
inline constexpr int GetIteratorSlot = 3;
inline constexpr int NextSlot = 3;

// A content item, reached with QueryInterface(ContentItemTag):
// slot 3 name, slot 4 file base, slot 5 version (string values handed out),
// slot 6 takes a tag before a download, slot 8 the state (0: withdrawn).
using GetItemStringFn = Result (*)(Object *self, Object **out);
using NoteFn = Result (*)(Object *self, uint32_t tag);
using GetStateFn = Result (*)(Object *self, int32_t *state);
inline constexpr int ItemNameSlot = 3;
inline constexpr int ItemFileBaseSlot = 4;
inline constexpr int ItemVersionSlot = 5;
inline constexpr int ItemNoteSlot = 6;
inline constexpr int ItemStateSlot = 8;
inline constexpr int32_t ItemWithdrawn = 0;

// The entry points the library exports (C linkage). Both library
// interfaces are asked for with version 1; a failing entry point hands out
// nothing.
using GetLibraryInterfaceFn = Result (*)(Object **out, uint32_t version);
inline constexpr uint32_t LibraryInterfaceVersion = 1;
using GetContentManagerFn = Result (*)(Object **out);
inline constexpr char GetLibraryInterfaceName[] = "GetDMSLibraryInterface";
inline constexpr char GetLibraryInterface2Name[] = "GetDMSLibraryInterface2";
inline constexpr char GetContentManagerName[] = "GetDMSContentMgrInterface";

static_assert(offsetof(Object, table) == 0);
static_assert(sizeof(Slot) == 8 && sizeof(Object) == 8, "one pointer per slot on a 64-bit build");

// A function as an entry of a table.
template<typename F> Slot slot(F function)
{
    return reinterpret_cast<Slot>(function);
}

// Calls slot `index` of an object's table as a function of type F.
template<typename F, typename... Args> Result call(Object *object, int index, Args... args)
{
    return reinterpret_cast<F>(object->table[index])(object, args...);
}

} // namespace Dms
