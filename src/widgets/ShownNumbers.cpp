/*
 * Builds the editors' NumberFormat; any locale decimal point other than a dot becomes a comma.
 */
#include "widgets/ShownNumbers.h"

#include <QLocale>

namespace orv {

NumberFormat shownNumberFormat() {
  NumberFormat format;
  format.decimalSeparator = QLocale().decimalPoint() == QStringLiteral(".") ? '.' : ',';
  return format;
}

}  // namespace orv
