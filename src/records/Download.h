#pragma once

#include <string>
#include <vector>

#include "link/Link.h"
#include "records/ModuleValues.h"

namespace orv {

// The write commands of a download of the module, in the module's write order, as the codec of
// its model gives them (the header first, then each channel's data followed by its name). A
// model without a codec gives no commands.
std::vector<std::string> downloadCommands(const ModuleEditorValues& values);

// Sends the commands through the link's write operation, each whatever the outcome of the one
// before, after a header query to the module of the first command (no answer required, the
// answer is not used). An empty list sends nothing.
void runDownload(Link& link, const std::vector<std::string>& commands);

}  // namespace orv
