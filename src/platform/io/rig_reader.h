// Rigs in asset files: the "rigs" section (format in docs/scene-format.md).
//
// A rig is read after every sprite of the content folder, since its meshes
// are drawn over sprites. A rig with any error is left out; every error names
// the file, the rig and the bone or mesh at fault. Each mesh of a rig is also
// an asset of its own, named "<rig>/<mesh>".
#pragma once

#include <string>

#include "platform/base/load_errors.h"
#include "platform/json/internal/json_text.h"
#include "platform/scene/asset.h"

namespace engine {

// Reads the rigs of one "rigs" section into `db`.
void readRigSection(const Json& section, const std::string& file, AssetDatabase& db,
                    LoadErrors& errors);

}  // namespace engine
