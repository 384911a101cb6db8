#pragma once

#include <functional>
#include <memory>
#include <string>

#include "check/AddressCheck.h"
#include "link/Link.h"
#include "platform/BusPorts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "widgets/Tool.h"

namespace orv {

// One working session with the bus: the link and its ports, the device tree, the node the
// editors show, the edition and the addressing mode. Panels and tool windows reach the bus and
// the tree only through its `BusServices`; tools also through its `SessionServices`.
class JournalKeeper;

class Session : public BusServices, public SessionServices {
 public:
  Session(Clock& clock, Prompt& prompt, LinkObserver& observer);
  ~Session() override;

  Link& link() { return *link_; }
  BusPorts& ports() { return *ports_; }
  DeviceTree& tree() { return tree_; }
  const DeviceTree& tree() const { return tree_; }
  Prompt& prompt() { return prompt_; }
  Clock& clock() { return clock_; }

  // `CurrentNode`: the node whose record the editors show (0: none).
  int currentNode() const { return currentNode_; }
  void setCurrentNode(int index) { currentNode_ = index; }
  bool hasCurrentNode() const { return tree_.valid(currentNode_); }
  // The shown node's marker, "" without one.
  std::string currentMarker() const;
  // The shown node's record, "" without one.
  std::string currentRecord() const;

  bool makerEdition() const { return makerEdition_; }
  void setMakerEdition(bool maker) { makerEdition_ = maker; }
  // 0: one address per module, 1: one address per channel.
  int addressMode() const { return addressMode_; }
  void setAddressMode(int mode) { addressMode_ = mode == 1 ? 1 : 0; }

  // Where the conflict check shows its texts, and where the shown bank is read.
  void setConflictDisplay(std::function<void(const AddressCheckResult&)> show) {
    showConflicts_ = std::move(show);
  }
  void setBankSource(std::function<int()> bank) { bank_ = std::move(bank); }

  // What the window does when the link leaves its bus and for a reload (F5); a port lease
  // calls them.
  void setBusHandlers(std::function<void()> leaveBus, std::function<void()> reload) {
    leaveBus_ = std::move(leaveBus);
    reload_ = std::move(reload);
  }
  // Shows the duration of an exchange over a remote transport where the display was set.
  void showPing(long long ms) {
    if (pingDisplay_) pingDisplay_(ms);
  }

  // SessionServices.
  std::unique_ptr<PortLease> leasePort() override;
  std::string onlineRecord(const std::string& serial, bool reread) override;
  void setPingDisplay(std::function<void(long long ms)> show) override {
    pingDisplay_ = std::move(show);
  }

  // Closes the open port; the link then talks to a silent line.
  void closePort();
  // Opens port n (closing the open one); the error text to show, or "" when it opened.
  std::string openPort(int n);

  // BusServices.
  std::string query(const std::string& text, bool answerRequired) override;
  bool write(const std::string& command) override;
  void send(const std::string& frame) override;
  void sendAndDropAnswer(const std::string& frame) override;
  bool addressConflicts() override;
  void message(const std::string& text) override;
  void storeShownField(int n, BlockField field, const std::string& value) override;
  int shownBank() override;
  Link* waitingLink() override { return link_.get(); }
  Clock* waitingClock() override { return &clock_; }
  const DeviceTree* deviceTree() const override { return &tree_; }
  int shownNode() const override { return currentNode_; }
  WriteGuard* writeGuard() override;
  // The write journal of the link.
  JournalKeeper& journal() { return *journal_; }

 private:
  Clock& clock_;
  Prompt& prompt_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<BusPorts> ports_;
  std::unique_ptr<JournalKeeper> journal_;
  DeviceTree tree_;
  int currentNode_ = 0;
  bool makerEdition_ = false;
  int addressMode_ = 0;
  std::function<void(const AddressCheckResult&)> showConflicts_;
  std::function<int()> bank_;
  std::function<void()> leaveBus_;
  std::function<void()> reload_;
  std::function<void(long long)> pingDisplay_;
  // Leases hold it weakly: one that outlives the session touches nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orv
