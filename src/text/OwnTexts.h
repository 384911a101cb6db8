#pragma once

#include <string>
#include <vector>

namespace orv {

// Captions the numbered text table has no number for, in both languages. A caption with a
// number is RE(n); every other caption a window shows comes from here, so the language switch
// reaches it like the rest.
enum class OwnText {
  // Main window menus.
  RemoteConnectEntry,
  ReloadEntry,
  HelpEntry,
  OtherDevice,
  SimulatedBus,
  // Splash: the last seven characters of the scanning text ("COM1...") give way to this.
  RemoteConnect,
  // Module header, control unit.
  DisplayFlag,
  TimingFlag,
  // Key panel and scene editor.
  ParameterColumn,
  SceneTitle,
  SettingSceneToInterfaces,
  TargetMenuHeader,
  IrSubmenuHeader,
  KeyButton,
  KeyDisabled,
  RelayTime,
  RelayOn,
  RelayOff,
  IrCommand,
  SceneNumber,
  WaitFrame,
  SceneFrame,
  OnLine,
  SettingScene,
  CueFrame,
  RoomCaption,
  IrCommandColumn,
  IrContentColumn,
  IrSendChannel,
  IrSend,
  // About box.
  AboutProduct,
  AboutMaker,
  AboutRights,
  // Traffic monitor.
  MonitorCommandTip,
  MonitorRepeatTip,
  MonitorSave,
  MonitorSaveAs,
  // Remote window.
  RemoteCaption,
  RemoteActiveCaption,
  RemoteServer,
  RemoteClient,
  RemoteMinimize,
  RemoteDisconnect,
  RemoteOutputPort,
  RemoteInputPort,
  RemoteFindPorts,
  RemoteAllowedClient,
  RemoteAllowedClientTip,
  RemoteHost,
  RemoteLocal,
  RemoteHttp,
  RemoteDropped,
  RemoteDroppedTip,
  RemotePaceWaiting,
  RemotePacePolling,
  RemotePaceWaitingTip,
  RemotePaceNotHeldTip,
  RemotePaceNoWaitingScriptTip,
  RemotePaceNoScriptsTip,
  // 3D view.
  VizuTurn,
  VizuOnline,
  VizuLoad,
  VizuSave,
  VizuFloorPicture,
  VizuHeight,
  VizuAmbient,
  VizuDirection,
  VizuCone,
  VizuPenumbra,
  VizuType,
  VizuConstant,
  VizuLinear,
  VizuQuadratic,
  VizuFloorX,
  VizuFloorY,
  VizuDistance,
  // DALI window, IR library, print preview.
  DaliBallastsSuffix,
  IrLibraryCaption,
  IrLibraryAdd,
  IrLibraryDelete,
  PreviewCaption,
  PreviewPrevious,
  PreviewNext,
  PreviewZoomIn,
  PreviewZoomOut,
  PreviewPrint,
  PreviewSavePdf,
  // Working-folder window.
  DirectoryCaption,
  DirectoryCancel,
  DirectoryDefault,
  // DALI window.
  DaliCaption,
  AddressNewBallastsOnly,
  AddressNewBallastsOnlyTip,
  // End messages of the Functions menu ("%1": the file).
  TransferFinished,
  TransferNotWritten,
  FileNotOpened,
  // The write journal ("%1": why, "%2": the module's serial number).
  JournalNotWritten,
  JournalOffHint,
  JournalModuleNotRead,
  JournalModuleUnknown,
  JournalSwitch,
  // History window.
  HistoryEntry,
  HistoryCaption,
  HistoryModule,
  HistoryTime,
  HistoryOperation,
  HistoryFields,
  HistoryPutBack,
  HistorySaveZar,
  HistoryNoAfter,
  HistoryPutBackQuestion,
  HistoryWritten,
  HistoryNotWritten,
  // Compare window.
  CompareEntry,
  CompareCaption,
  CompareOnlineFile,
  CompareOpenFile,
  CompareReadBus,
  CompareModuleColumn,
  CompareFieldColumn,
  CompareFileColumn,
  CompareBusColumn,
  CompareSame,
  CompareDiffers,
  CompareOnlyInFile,
  CompareOnlyOnBus,
  CompareWriteSelected,
  CompareTakeSelected,
  // History and Compare windows: questions and what came of them.
  HistoryReadBackDiffers,
  HistorySaved,
  HistoryNotSaved,
  JournalNotRead,
  CompareWriteQuestion,
  CompareTakeQuestion,
  CompareNotRead,
  CompareFileNotRead,
  CompareNoFile,
  CompareWritten,
  CompareWholeOnly,
  // Not a text: how many there are.
  Count,
};

struct OwnTextEntry {
  OwnText id;
  const char* english;
  const char* czech;
};

// The text in the current language (UTF-8).
std::string ownText(OwnText id);

// Every entry, for checks over the whole table.
const std::vector<OwnTextEntry>& ownTextTable();

}  // namespace orv
