#pragma once

#include <string>
#include <vector>

#include "link/Link.h"
#include "records/ModuleValues.h"

namespace orv {

// The write commands of a download of the module, in the module's write order: the header
// first, then each channel's data followed by its name. The DALI gateway writes its two input
// groups in full first, then every other group's address and all 15 names; below firmware 1.10
// its inputs are groups 1 and 2 whatever `dali` names. The control unit
// gets its unit settings, then the key panel's `keyWrites`; the IR interface
// its header and both channels (list entries follow from the IR panel). A model without a
// write order gives no commands.
std::vector<std::string> downloadCommands(const ModuleEditorValues& values);

// Sends the commands through the link's write operation, each whatever the outcome of the one
// before, after a header query to the module of the first command (no answer required, the
// answer is not used). An empty list sends nothing.
void runDownload(Link& link, const std::vector<std::string>& commands);

}  // namespace orv
