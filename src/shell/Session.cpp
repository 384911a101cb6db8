/*
 * Builds the session's link, ports and write journal, wires them together, and then serves panels
 * and tools by passing their requests to the link or by searching the device tree. The
 * constructor's order matters: the ports exist before the link takes its transport from them, and
 * the journal exists before the link gets it as write guard. Tree searches walk node indices 1
 * through count(), matching a node's text against a serial number.
 */
#include "shell/Session.h"

#include "SimBus.h"
#include "journal/JournalKeeper.h"
#include "records/ModuleReader.h"
#include "scan/ReadAllModules.h"
#include "shell/PortLease.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {

Session::Session(Clock& clock, Prompt& prompt, LinkObserver& observer)
    : clock_(clock),
      prompt_(prompt),
      link_(std::make_unique<Link>(clock, prompt, observer)),
      ports_(std::make_unique<BusPorts>(clock)) {
  // The built-in simulated bus is one of the ports.
  ports_->setSimulatedBusFactory(sim::simulatedBusFactory());
  // Line events from the ports reach the link through this session.
  ports_->setLineEventHandler([this](const std::string& t) { link_->reportLineEvent(t); });
  // The ports' line: with no port open the bus is silent, as an empty bus is.
  link_->setTransport(ports_->transport());
  // Every write passes the journal; a module it must read first is looked for on the bus.
  journal_ = std::make_unique<JournalKeeper>(*link_, prompt, clock);
  // The journal asks for a module by serial number; the first tree node whose text is that serial
  // and whose kind lies on the bus is returned, otherwise nothing.
  journal_->setModuleLookup([this](const std::string& serial) -> std::optional<ModuleRef> {
    for (int i = 1; i <= tree_.count(); ++i) {
      const TreeNode& node = tree_.node(i);
      if (node.text == serial && onBus(nodeKindOf(node.marker()))) return moduleRef(tree_, i);
    }
    return std::nullopt;
  });
  link_->setWriteGuard(journal_.get());
}

Session::~Session() {
  // journal_ is declared after link_ and so is destroyed before it; the link drops its pointer to
  // the journal here so that it never holds a destroyed guard.
  link_->setWriteGuard(nullptr);
  closePort();
}

WriteGuard* Session::writeGuard() {
  return journal_.get();
}

std::string Session::currentMarker() const {
  return hasCurrentNode() ? tree_.node(currentNode_).marker() : std::string();
}

std::string Session::currentRecord() const {
  return hasCurrentNode() ? tree_.node(currentNode_).record() : std::string();
}

void Session::closePort() {
  ports_->close();
}

std::string Session::openPort(int n) {
  std::string error;
  if (const auto e = ports_->open(n))
    error = RE(7) + std::to_string(e->number) + " " + e->description;
  return error;
}

std::unique_ptr<PortLease> Session::leasePort() {
  LinkPortLease::Hooks hooks;
  // The hooks test the window's handlers when they are called, not when the lease is made, so
  // handlers set later still apply.
  hooks.leaveBus = [this] {
    if (leaveBus_) leaveBus_();
  };
  hooks.reload = [this] {
    if (reload_) reload_();
  };
  return std::make_unique<LinkPortLease>(*link_, ports_.get(), std::move(hooks), alive_);
}

std::string Session::onlineRecord(const std::string& serial, bool reread) {
  for (int i = 1; i <= tree_.count(); ++i) {
    TreeNode& node = tree_.node(i);
    // Only nodes whose marker starts with "ON" match; rfind at position 0 tests for that prefix.
    if (node.text != serial || node.marker().rfind("ON", 0) != 0) continue;
    // The module is read when asked for or when the node has no record yet; a read that does not
    // succeed gives "".
    if (reread || node.record().empty()) {
      const ModuleRead got = readModule(*link_, prompt_, moduleRef(tree_, i));
      if (got.outcome != ReadOutcome::Read) return {};
      // The online file's record of a module ("ON2") stays the file's: what the module holds
      // is told, not put in its place.
      if (!holdsModuleRecord(nodeKindOf(node.tag)) && !node.record().empty()) return got.record;
      // Otherwise the record just read replaces the node's own, and the marker stays in front,
      // because the tag is the marker followed by the record.
      node.tag = node.marker() + got.record;
    }
    return node.record();
  }
  // No online node has this serial.
  return {};
}

std::string Session::query(const std::string& text, bool answerRequired) {
  return link_->LinkQuery(text, answerRequired);
}

bool Session::write(const std::string& command) {
  return link_->LinkWrite(command);
}

void Session::send(const std::string& frame) {
  link_->LinkSend(frame);
}

void Session::sendAndDropAnswer(const std::string& frame) {
  link_->LinkSend(frame);
  // The answer is read and thrown away.
  link_->LinkRead();
}

bool Session::addressConflicts() {
  // The whole tree is checked; the result goes to the display if one was set, and any conflict
  // count above zero gives true.
  const AddressCheckResult result = KontrolAdr(tree_);
  if (showConflicts_) showConflicts_(result);
  return result.conflicts > 0;
}

void Session::message(const std::string& text) {
  prompt_.message(text);
}

void Session::storeShownField(int n, BlockField field, const std::string& value) {
  // With no valid shown node, the value is dropped.
  if (!hasCurrentNode()) return;
  TreeNode& node = tree_.node(currentNode_);
  // The record is parsed, the field is set, and the tag is rebuilt as the marker followed by the
  // new record text.
  DeviceRecord record(node.record());
  record.set(n, field, value);
  node.tag = node.marker() + record.text();
}

int Session::shownBank() {
  // Gives 0 when no bank source was set.
  return bank_ ? bank_() : 0;
}

}  // namespace orv
