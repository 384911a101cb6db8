// Captions without a number in the text table, English and Czech side by side.
#include "text/OwnTexts.h"

#include "text/Texts.h"

namespace orv {

// One table holds both languages; each entry pairs an id with its English and Czech text, both
// UTF-8 literals. The lookup in ownText walks the table by id, so the order of the entries does
// not matter. An id the table has no entry for yields an empty string rather than an error.
const std::vector<OwnTextEntry>& ownTextTable() {
  // Built once on the first call as a function-local static, so it exists before any caller uses
  // it, whatever order the files are initialised in. Trailing spaces in entries such as "Scene ",
  // "Cue " and "Dropped: " are part of the text, so anything a caller appends follows the space.
  // "%1" is left in the text for the caller to replace.
  static const std::vector<OwnTextEntry> table = {
      {OwnText::RemoteConnectEntry, "Remote connect...", "Vzdálené připojení..."},
      {OwnText::ReloadEntry, "&Reload", "&Znovu načíst"},
      {OwnText::HelpEntry, "Help", "Nápověda"},
      {OwnText::OtherDevice, "Other device…", "Jiné zařízení…"},
      {OwnText::SimulatedBus, "Simulated bus", "Simulovaná sběrnice"},
      {OwnText::RemoteConnect, "Remote connect", "vzdáleného připojení"},
      {OwnText::DisplayFlag, "Display:", "Displej:"},
      {OwnText::TimingFlag, "Timing:", "Časování:"},
      {OwnText::ParameterColumn, "Parameter", "Parametr"},
      {OwnText::SceneTitle, "Scene ", "Scéna "},
      {OwnText::SettingSceneToInterfaces, "SETTING SCENE TO INTERFACES...",
       "NASTAVUJI SCÉNU V ZAŘÍZENÍCH..."},
      // Windows-1250 lines up the names under the header one character per letter.
      {OwnText::TargetMenuHeader, "Channel   Name", "Kanál     Název"},
      {OwnText::IrSubmenuHeader, "Param.   Name", "Param.   Název"},
      {OwnText::KeyButton, "Key", "Klávesa"},
      {OwnText::KeyDisabled, "Key disambled", "Klávesa zakázána"},
      {OwnText::RelayTime, "Time:", "Čas:"},
      {OwnText::RelayOn, "On", "Zapnout"},
      {OwnText::RelayOff, "Off", "Vypnout"},
      {OwnText::IrCommand, "IR command:", "IR příkaz:"},
      {OwnText::SceneNumber, "Scene:", "Scéna:"},
      {OwnText::WaitFrame, "Wait", "Čekání"},
      {OwnText::SceneFrame, "Scene", "Scéna"},
      {OwnText::OnLine, "On-line", "Přímo v zařízení"},
      {OwnText::SettingScene, "SETTING SCENE...", "NASTAVUJI SCÉNU..."},
      {OwnText::CueFrame, "Cue ", "Řádek "},
      {OwnText::RoomCaption, "Room:", "Místnost:"},
      {OwnText::IrCommandColumn, "Command", "Příkaz"},
      {OwnText::IrContentColumn, "Content", "Obsah"},
      {OwnText::IrSendChannel, ".channel", ".kanál"},
      {OwnText::IrSend, "send IR", "vyslat IR"},
      {OwnText::AboutProduct, "ORV configuration tool", "ORV – konfigurační program"},
      {OwnText::AboutMaker, "Modules for building automation", "Moduly pro automatizaci budov"},
      {OwnText::AboutRights, "All rights reserved", "Všechna práva vyhrazena"},
      {OwnText::MonitorCommandTip,
       "Delete=keeps what is before STX, Enter=send, double-click a line below to copy its command",
       "Delete=nechá před STX, Enter=odeslat, 2xklik na okno níže vloží příkaz"},
      {OwnText::MonitorRepeatTip, "How many times the command is sent", "Kolikrát se příkaz vyšle"},
      {OwnText::MonitorSave, "Save to monitor.txt", "Uložit do monitor.txt"},
      {OwnText::MonitorSaveAs, "Save as …", "Uložit jako …"},
      {OwnText::RemoteCaption, "Remote connect", "Vzdálené připojení"},
      {OwnText::RemoteActiveCaption, "Remote connect (Active)", "Vzdálené připojení (aktivní)"},
      {OwnText::RemoteServer, "Server (interfaces)", "Server (zařízení)"},
      {OwnText::RemoteClient, "Client (remote)", "Klient (vzdálený)"},
      {OwnText::RemoteMinimize, "Minimize", "Minimalizovat"},
      {OwnText::RemoteDisconnect, "Disconnect", "Odpojit"},
      {OwnText::RemoteOutputPort, "Output port:", "Výstupní port:"},
      {OwnText::RemoteInputPort, "Input port:", "Vstupní port:"},
      {OwnText::RemoteFindPorts, "set this ports in server", "nastavit tyto porty na serveru"},
      {OwnText::RemoteAllowedClient, "Allowed client:", "Povolený klient:"},
      {OwnText::RemoteAllowedClientTip,
       "The only computer (IP or name) whose test messages are answered; empty: any, while no "
       "other client is connected",
       "Jediný počítač (IP nebo jméno), jehož zkušebním zprávám se odpovídá; prázdné: kterýkoli, "
       "dokud není připojen jiný klient"},
      {OwnText::RemoteHost, "Remote IP or name:", "Vzdálená IP nebo jméno:"},
      {OwnText::RemoteLocal, "Your IP or name:", "Vaše IP nebo jméno:"},
      {OwnText::RemoteHttp, "http protocol", "protokol http"},
      {OwnText::RemoteDropped, "Dropped: ", "Zahozeno: "},
      {OwnText::RemoteDroppedTip,
       "Datagrams from other senders than the connected program, not forwarded",
       "Datagramy od jiných odesílatelů než připojeného programu, nepředané dál"},
      {OwnText::RemotePaceWaiting, "Waiting requests", "Čekající dotazy"},
      {OwnText::RemotePacePolling, "Polling: 100 ms", "Dotazy: 100 ms"},
      {OwnText::RemotePaceWaitingTip,
       "The relay holds each request until there is something to hand out: every exchange goes "
       "through at once",
       "Relay drží každý dotaz, dokud není co předat: každá výměna projde hned"},
      {OwnText::RemotePaceNotHeldTip,
       "The relay answers at once (PHP's own web server with one worker?): it is asked every "
       "100 ms",
       "Relay odpovídá hned (vestavěný webový server PHP s jedním procesem?): ptá se každých "
       "100 ms"},
      {OwnText::RemotePaceNoWaitingScriptTip,
       "The relay's folder has no iw.php (scripts of an earlier version): it is asked every "
       "100 ms",
       "Ve složce relay chybí iw.php (skripty starší verze): ptá se každých 100 ms"},
      {OwnText::RemotePaceNoScriptsTip,
       "The relay's folder has neither iw.php nor it.php: requests are taken from i.txt every "
       "100 ms",
       "Ve složce relay chybí iw.php i it.php: dotazy se berou z i.txt každých 100 ms"},
      {OwnText::VizuTurn, "Turn", "Točit"},
      {OwnText::VizuOnline, "Online", "Živě"},
      {OwnText::VizuLoad, "LOAD", "NAČÍST"},
      {OwnText::VizuSave, "SAVE", "ULOŽIT"},
      {OwnText::VizuFloorPicture, "Floor...", "Podlaha..."},
      {OwnText::VizuHeight, "Height", "Výška"},
      {OwnText::VizuAmbient, "Ambient", "Okolní světlo"},
      {OwnText::VizuDirection, "Direction", "Směr"},
      {OwnText::VizuCone, "Cone", "Kužel"},
      {OwnText::VizuPenumbra, "Penumbra", "Polostín"},
      {OwnText::VizuType, "Type", "Typ"},
      {OwnText::VizuConstant, "Constant", "Konstantní"},
      {OwnText::VizuLinear, "Linear", "Lineární"},
      {OwnText::VizuQuadratic, "Quadratic", "Kvadratický"},
      {OwnText::VizuFloorX, "Floor X", "Podlaha X"},
      {OwnText::VizuFloorY, "Floor Y", "Podlaha Y"},
      {OwnText::VizuDistance, "Distance", "Vzdálenost"},
      {OwnText::DaliBallastsSuffix, " ballasts", " předřadníků"},
      {OwnText::IrLibraryCaption, "IR list", "Seznam IR kódů"},
      {OwnText::IrLibraryAdd, "Add to IR list", "Přidat do seznamu IR"},
      {OwnText::IrLibraryDelete, "Delete", "Smazat"},
      {OwnText::PreviewCaption, "Preview", "Náhled"},
      {OwnText::PreviewPrevious, "Previous page", "Předchozí stránka"},
      {OwnText::PreviewNext, "Next page", "Další stránka"},
      {OwnText::PreviewZoomIn, "Zoom in", "Zvětšit"},
      {OwnText::PreviewZoomOut, "Zoom out", "Zmenšit"},
      {OwnText::PreviewPrint, "Print", "Tisk"},
      {OwnText::PreviewSavePdf, "Save as PDF", "Uložit jako PDF"},
      {OwnText::DirectoryCaption, "Directory", "Složka"},
      {OwnText::DirectoryCancel, "Cancel", "Zrušit"},
      {OwnText::DirectoryDefault, "Default", "Výchozí"},
      {OwnText::DaliCaption, "Ballasts groups configuration", "Nastavení skupin předřadníků"},
      {OwnText::AddressNewBallastsOnly, "Address new ballasts only",
       "Adresovat jen nové předřadníky"},
      {OwnText::AddressNewBallastsOnlyTip,
       "Configurate gives short addresses only to ballasts without one, the lowest free ones, "
       "and keeps the others",
       "Konfigurace přidělí krátké adresy jen předřadníkům bez adresy, nejnižší volné, a "
       "ostatní ponechá"},
      {OwnText::TransferFinished,
       "Transfer finished. Modules written: ", "Přenos dokončen. Zapsané moduly: "},
      {OwnText::TransferNotWritten, "Not written: ", "Nezapsané moduly: "},
      {OwnText::FileNotOpened, "The file %1 could not be opened.",
       "Soubor %1 se nepodařilo otevřít."},
  };
  // The reference stays valid for the rest of the program, since the table is never rebuilt or
  // changed.
  return table;
}

// Linear search; if an id appeared twice, the first entry would win. Czech is chosen only when the
// offset equals kCzech, and setLanguageOffset keeps the offset at kEnglish or kCzech. The chosen
// literal is copied into the returned string.
std::string ownText(OwnText id) {
  for (const OwnTextEntry& e : ownTextTable())
    if (e.id == id) return languageOffset() == kCzech ? e.czech : e.english;
  // Reached only for an id without a table entry.
  return {};
}

}  // namespace orv
