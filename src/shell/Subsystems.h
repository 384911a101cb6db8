#pragma once

namespace orv {

class EditorHost;
class ToolRegistry;
struct WorkArea;

// Every module editor, each in its frame of the work area, in the order the host runs them.
void registerEditors(EditorHost& host, WorkArea& area);
// Every tool of the window, in the order their menus appear; a tool that works with a panel is
// given the one the editors hold.
void registerTools(ToolRegistry& tools, const EditorHost& editors);

}  // namespace orv
