// The resource-set format ('IMG#', 'IMA#', 'WAV#'): a signed member count, then for every
// member its id, size and offset from the start of the set (longs in the archive's byte order),
// then the members' data.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

struct XResourceSetEntry {
  LONG id = 0;
  LONG size = 0;
  LONG offset = 0;
  friend bool operator==(const XResourceSetEntry&, const XResourceSetEntry&) = default;
};

// The member type of a set type: 'IMA#' -> 'IMA ', 'IMG#' -> 'IMG ', 'WAV#' -> 'WAVE'; any other
// type is its own member type.
DWORD ResourceSetMemberType(DWORD setType);

// Swaps the count and every member's three longs in place. Only as many members as the data
// can hold are swapped; the parse that follows refuses the set when that is fewer than counted.
void SwapResourceSetDirectory(BYTE* data, std::size_t size);

// The members of a set in native byte order. Throws CResourceException when the count is
// negative or the directory or any member's data lie outside the set's size.
std::vector<XResourceSetEntry> ParseResourceSetDirectory(const BYTE* data, std::size_t size);

struct XResourceSetMember {
  LONG id = 0;
  std::vector<BYTE> data;
};

// A set of the members in the given order; each member's data follow the directory, in order.
std::vector<BYTE> EncodeResourceSet(const std::vector<XResourceSetMember>& members,
                                    bool bigEndian = false);
