#include "records/Download.h"

#include "link/Frame.h"
#include "records/ModuleCodec.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

std::vector<std::string> downloadCommands(const ModuleEditorValues& v) {
  // The caption may go on after the model name ("QVR637 - 6x relay max. 16A").
  const ModuleCodec* codec = moduleCodecFor(std::string_view(v.model).substr(0, kModelWidth));
  return codec ? codec->downloadWrites(v) : std::vector<std::string>();
}

void runDownload(Link& link, const std::vector<std::string>& commands) {
  if (commands.empty()) return;
  const std::string serial = field(commands.front(), 2, kSerialWidth);
  link.LinkQuery(headerQuery(serial), false);
  for (const std::string& command : commands) link.LinkWrite(command);
}

}  // namespace orv
