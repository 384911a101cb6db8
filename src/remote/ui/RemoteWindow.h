#pragma once

#include <QObject>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/RelayMessages.h"
#include "platform/HttpRelayServer.h"
#include "widgets/Tool.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace orv {

class Clock;
class DatagramRelayServer;
class DatagramTransport;
class HttpTransport;
class Link;
class PortLease;
class RefreshPause;
class SettingsStore;
class Transport;

// The window `Remote` ("Remote connect") of the maker's edition: the program either serves its
// bus to a remote program (server role) or works on a remote bus (client role), through the
// datagram relay or the HTTP relay. Every wait is a timer step or a socket event: the window
// and the main window stay usable while a role runs.
class RemoteWindow : public QWidget {
  Q_OBJECT
 public:
  // The captions in the current language, and the rows placed for them.
  void applyTexts();
  // What the window works with; the main window provides it.
  struct Host {
    // The session's port: served to a remote program, or left while the link talks through a
    // relay; giving it back and the reload (F5) go through it too.
    std::shared_ptr<PortLease> lease;
    Clock* clock = nullptr;
    SettingsStore* settings = nullptr;
    QWidget* mainWindow = nullptr;
    HttpRelayServer::RecordSource records;
    QAction* menuEntry = nullptr;  // "Remote connect...", checked while the window is in use
  };
  enum class Role { None, Server, Client };

  explicit RemoteWindow(Host host, QWidget* parent = nullptr);
  ~RemoteWindow() override;

  // Opening: the boxes and the URL from the settings.
  void load();
  // Closing: the stored ports, the address boxes and the URL into the settings.
  void store();

  // `optServer(0)` / `optServer(1)`.
  void chooseRole(Role role);
  Role role() const { return role_; }
  // "Disconnect".
  void disconnectRemote();
  // Socket set-up after an edit of box k (Mas(k)).
  void boxEdited(int k);
  // The port sweep (`Find`): one step per timer tick until the server answers, the user stops
  // it, or every port was tried.
  void startSweep();
  void stopSweep(bool answered);
  bool sweeping() const { return sweep_.has_value(); }
  // The ports a sweep tries: every relay port unless narrowed (tests on a shared computer keep
  // their sweeps off other programs' ports).
  void setSweepRange(int first, int last) {
    sweepFirst_ = first;
    sweepLast_ = last;
  }
  // Traffic seen: "(Active)" in the caption until kLinkWatchMs pass without any.
  void noteTraffic();
  // `TimZjistSpoj`'s turn: the caption back to "Remote connect" when the watch ran out.
  void checkLinkWatch();

  // One step of the client's test handshake (the timer's tick); true when "TESTIN" came.
  bool handshakeStep();
  bool handshakeDone() const { return handshakeDone_; }
  int droppedDatagrams() const;
  StoredPorts storedPorts() const { return stored_; }

  QLineEdit* box(int k) const { return mas_[static_cast<std::size_t>(k)]; }
  QComboBox* localBox() const { return local_; }
  QComboBox* urlBox() const { return url_; }
  QCheckBox* httpBox() const { return www_; }
  QCheckBox* findBox() const { return find_; }
  // The server role's "Allowed client": the only host whose test messages are answered.
  QLineEdit* allowedClientBox() const { return allowed_; }
  QCheckBox* minimizeBox() const { return minim_; }
  QLineEdit* sentText() const { return vysle_; }
  QLineEdit* receivedText() const { return prijma_; }
  QLineEdit* errorText() const { return errors_; }
  QLabel* droppedLabel() const { return dropped_; }
  // How an HTTP role takes turns with the relay; hidden until the relay first answered.
  QLabel* paceLabel() const { return pace_; }
  QLabel* pingLabel() const { return ping_; }
  DatagramTransport* datagramClient() const { return client_.get(); }
  HttpTransport* httpClient() const { return http_.get(); }
  DatagramRelayServer* datagramServer() const { return server_.get(); }
  HttpRelayServer* httpServer() const { return httpServer_.get(); }
  void showPing(long long ms);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void fitRows();
  // Ends the running role; true when the link came back from a relay to the session's port.
  bool endRole();
  // F5 through the lease: the bus scanned again wherever the link talks now.
  void reload();
  void showBoxes();
  PortBoxes portBoxes() const;
  void setSlowHost(bool slow);
  bool slowHost() const;
  void openClientSocket();
  void startClient();
  void startServer();
  void serverReceived(const std::string& bytes);
  void allowedClientEdited();
  void showError(const std::string& text);
  void showDropped(int dropped);
  void showPace(RelayPace pace, PollReason reason);
  void placePace();
  void applyUrl();
  std::string relayBaseUrl() const;
  std::string localName() const;
  void applyMinimize();

  Host host_;
  Role role_ = Role::None;
  StoredPorts stored_{std::to_string(kDefaultRelayPort), std::to_string(kDefaultRelayPort)};
  std::array<QRadioButton*, 2> optServer_{};
  std::array<QLineEdit*, 3> mas_{};  // Mas(0) to Mas(2); Mas(3) is local_
  QComboBox* local_ = nullptr;
  QCheckBox* www_ = nullptr;
  QFrame* httpFrame_ = nullptr;
  QComboBox* url_ = nullptr;
  QLineEdit* vysle_ = nullptr;
  QLineEdit* prijma_ = nullptr;
  QLineEdit* errors_ = nullptr;
  QLabel* dropped_ = nullptr;
  QLabel* pace_ = nullptr;
  QLabel* pingCaption_ = nullptr;
  QLabel* ping_ = nullptr;
  QCheckBox* find_ = nullptr;
  QLabel* allowedLabel_ = nullptr;
  // The port and address rows' captions, placed by fitRows.
  QLabel* outputLabel_ = nullptr;
  QLabel* inputLabel_ = nullptr;
  QLabel* hostLabel_ = nullptr;
  QLabel* localLabel_ = nullptr;
  QLineEdit* allowed_ = nullptr;
  QCheckBox* minim_ = nullptr;
  QPushButton* zavre_ = nullptr;
  QTimer* watchTimer_ = nullptr;      // TimZjistSpoj
  QTimer* closeTimer_ = nullptr;      // TimKONEC
  QTimer* handshakeTimer_ = nullptr;  // the client's test messages
  QTimer* sweepTimer_ = nullptr;
  QTimer* busPoll_ = nullptr;  // the serving program looks at its bus
  std::int64_t lastFrameMs_ = 0;
  std::unique_ptr<DatagramTransport> client_;
  std::unique_ptr<HttpTransport> http_;
  std::unique_ptr<DatagramRelayServer> server_;
  std::unique_ptr<HttpRelayServer> httpServer_;
  std::unique_ptr<RefreshPause> refreshPause_;  // while serving
  LinkWatch watch_;
  std::optional<PortSweep> sweep_;
  int sweepFirst_ = 0;
  int sweepLast_ = kHighestRelayPort;
  bool handshakeDone_ = false;
  bool showingBoxes_ = false;
};

// "Remote connect..." (`menRemote`) of the Options menu: checks itself and opens the window;
// when it is checked it acts as "Disconnect".
class RemoteTool : public QObject, public Tool {
  Q_OBJECT
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;
  RemoteWindow* window() const { return window_; }

 private:
  void triggered(bool checked);

  ToolContext context_;
  QAction* entry_ = nullptr;
  RemoteWindow* window_ = nullptr;
};

}  // namespace orv
