#pragma once

namespace orv {

class EditorHost;
class ToolRegistry;
struct WorkArea;

// Every module editor, each in its frame of the work area, in the order the host runs them.
void registerEditors(EditorHost& host, WorkArea& area);
// Every tool of the window, in the order their menus appear.
void registerTools(ToolRegistry& tools);

}  // namespace orv
