#pragma once
// Level files and the object factory. A level file is a stream version, an
// editor flag byte, an object count and that many object records. An object
// record is the form every stored physics object takes: an int32 reference
// (0 none, 1 a new object follows as its type id and its own stream form, or
// the id of an object met earlier in the same pass), so objects referred to
// from several places are written once and read back shared.
// The board reads the files themselves, with the base level and the
// background (Board::LoadLevel).

#include "framework/core/RefCount.h"
#include "game/physics/PhysObj.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

class DataSync;

using PhysObjList = std::vector<RefPtr<PhysObj>>;

// A new object of the type id (an unknown id makes a plain object), with no
// reference taken yet, numbered from `serials`. A launcher joins the game of
// the world it is put in.
PhysObj* CreatePhysObj(int type, SerialCounter* serials);

// One object record in either direction; reading creates the object through
// CreatePhysObj, numbered from the pass's serials, and registers it in the
// pass before its body is read.
void SyncPhysObjRef(DataSync& sync, RefPtr<PhysObj>& object);
// A list of object records in either direction: an int32 count, then the
// records. Reading takes the records one at a time (the count is only as good
// as the data behind it) and skips empty ones. The pass's references stay
// open, for streams that refer to the objects further on.
void SyncPhysObjRecords(DataSync& sync, PhysObjList& objects);
// The same records on a writing pass.
void WritePhysObjRecords(DataSync& sync, const PhysObjList& objects);
// The records, then the pass's references resolved.
void SyncPhysObjList(DataSync& sync, PhysObjList& objects);

// Reads the level framing from a reading pass: refuses versions newer than the
// game's ("Save game version is too new."), sets the pass's purpose from the
// editor flag (1 for the editor's files, else 0), reads the records one at a
// time and resolves the pass's references. Damaged or short data throws
// DataReaderException. Empty records are skipped.
PhysObjList ReadLevelStream(DataSync& sync);
// `buildImages` off: bricks build their pictures when first drawn. The objects
// are numbered from `serials` (none: serial 0).
PhysObjList ReadLevelBytes(const std::uint8_t* data, std::size_t size, bool buildImages = true,
                           SerialCounter* serials = nullptr);

// Writes the level framing at the game's stream version; the editor flag also
// becomes the pass's purpose.
void WriteLevelStream(DataSync& sync, const PhysObjList& objects, bool editorFile);
std::vector<std::uint8_t> WriteLevelBytes(const PhysObjList& objects, bool editorFile);
// Saves through a temporary file that replaces the old one only when every
// byte was written; false on failure, with any old file left as it was.
bool WriteLevelFile(const std::string& path, const PhysObjList& objects, bool editorFile);

} // namespace Kova
