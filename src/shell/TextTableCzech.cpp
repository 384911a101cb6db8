// Czech language texts, keyed by the number of the English text (stored at number + 1000).
#include "shell/Texts.h"

namespace orv::texts {

const std::map<int, std::string>& czechTable() {
  static const std::map<int, std::string> table = {
      {8, "Chyba kontroly parity."},
      {74, "Chyba"},
      {75, "Chyba v odpovědi."},
      {135, "Žádná odpověď na dotaz"},
      {152,
       "Opakovat poslední příkaz? Stiskněte Zrušit pro restart programu. Stisknete-li Ne, "
       "program může zobrazit chybu."},
  };
  return table;
}

}  // namespace orv::texts
