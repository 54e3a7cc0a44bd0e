// The rings of published works from which the Plaza's galleries pick what they show. Each
// publishing activity has 20 slots in the machine settings (its section holds "Count", the
// slots filled, "Current", the newest slot, and "Author <n>" per slot) and a numbered file per
// slot in the art folder (the folder that holds the user folders): movies 'RXM ' 490000+n,
// robots 'RBT ' 690000+n, tessellation pictures 'PCX ' 790500+n. When the ring is full the
// oldest work is overwritten from slot 0 on.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

// 20 for the three activities that publish, 0 for any other id; likewise the first id
// (490000, 690000, 790500) and the section's string id (5005, 5003, 5004).
LONG GetArtSlotCount(LONG activity);
LONG GetArtBaseId(LONG activity);
UINT GetArtSection(LONG activity);
// The resource id of the slot the next publication goes to.
LONG GetNextArtId(LONG activity);
// The art folder's file of the activity's art type and that id.
XFilePath GetArtFilePath(LONG activity, LONG resourceId);
XFilePath GetNextArtPath(LONG activity);
// Commits a publication whose file the activity has written to GetNextArtPath: the next slot
// becomes the newest, its author the current user; a movie also counts for the user's stage.
void PublishArt(LONG activity);
// The user who published into the slot (empty when unknown).
XString GetArtAuthor(LONG activity, LONG slot);
// Which work the frame `index` of `count` frames shows: the middle frame the newest work,
// the others a random older one from their share of the ring, the first existing file from
// there on (at most one round of the ring). The resource id, or 0 when the ring is empty or
// has no file; `author` becomes that slot's author (left alone for an empty ring).
LONG PickGalleryArt(LONG activity, int index, int count, XString& author);
// Whether (type, id) is a published work of a ring: what the art folder may serve.
bool IsPublishedArt(DWORD type, LONG id);
