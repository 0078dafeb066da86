#pragma once
// Contact sheets for reviewing the content: every image on labelled pages
// ("images-NN.png") and every sound's waveform ("sounds-NN.png").

#include "tools/resgen/ResourceList.h"

#include <string>

namespace Kova::ResGen {

bool WriteContactSheets(const Edition& edition, const std::string& folder, std::string& error);

} // namespace Kova::ResGen
