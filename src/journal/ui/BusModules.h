#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "journal/Rollback.h"
#include "text/OwnTexts.h"
#include "widgets/Tool.h"

class QMenu;
class QObject;
class QAction;
class QMainWindow;

namespace orv {

class DeviceTree;

// The nodes of the modules the tree shows on the bus ("ONL", "ON2", "ON3"), in tree order, one
// per serial number.
std::vector<int> busModuleNodes(const DeviceTree& tree);
// The bus node of a serial number; 0 when the tree shows no such module on the bus.
int busModuleNode(const DeviceTree& tree, const std::string& serial);

// An own caption with "%1", "%2" filled in.
QString ownCaption(OwnText id, const QString& first = {}, const QString& second = {});

// `record` written to its module on the bus through the transfer as operation `operationName`
// (journaled), then read back and compared; NotOnBus when the tree shows no such module.
PutBackOutcome putBackModule(const ToolContext& context, const std::string& serial,
                             const std::string& record, const char* operationName);

// What came of writing a module back, in a line for the user ("10231 written.", "10231 not
// written: why").
QString putBackReport(const std::string& serial, const PutBackOutcome& outcome);

// The entries that open a tool window, in the Functions menu and in the Tools menu (named
// "menPop" + name and "menTool" + name), captioned in the language shown.
class ToolEntries {
 public:
  void add(QMainWindow* window, const QString& name, OwnText caption, QObject* owner,
           const std::function<void()>& open);
  void applyTexts();

 private:
  std::vector<QAction*> entries_;
  OwnText caption_ = OwnText::Count;
};

}  // namespace orv
