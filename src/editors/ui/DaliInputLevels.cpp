#include "DaliInputLevels.h"

#include <QComboBox>

#include "LevelRow.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleValues.h"
#include "widgets/ChangeMarks.h"

namespace orv {

int DaliInputLevels::previousBlock(int k, const ModuleEditorValues& previous) const {
  const DaliInputs& inputs = daliGatewayValuesOf(previous).inputs;
  return k == 1 ? inputs.group1 : inputs.group2;
}

void DaliInputLevels::show(const ModuleEditorValues& shown) {
  const DaliGatewayValues& gateway = daliGatewayValuesOf(shown);
  loaded_ = DaliInputGroups{gateway.inputs.group1, gateway.inputs.group2};
  for (int k = 1; k <= 2; ++k) {
    QComboBox* list = rows_[k - 1]->group;
    list->clear();
    // An input's list offers every group but the one the other input starts on.
    for (int g = 1; g <= kDaliGroupRows; ++g)
      if (g != 3 - k) list->addItem(QString::number(g));
    const int group = k == 1 ? loaded_.input1 : loaded_.input2;
    list->setCurrentIndex(list->findText(QString::number(group)));
    // As wide as its entries, fixed: the layout would otherwise keep the width of the empty
    // list it first measured, until the list resizes itself a moment later on its own timer,
    // so that the width shown would depend on when the events run.
    list->setFixedWidth(list->sizeHint().width());
    list->setEnabled(gateway.inputListsEnabled);
  }
}

void DaliInputLevels::showPrevious(const ModuleEditorValues& previous) {
  const DaliInputs& inputs = daliGatewayValuesOf(previous).inputs;
  setPreviousValue(rows_[0]->group, QString::number(inputs.group1));
  setPreviousValue(rows_[1]->group, QString::number(inputs.group2));
}

DaliInputs DaliInputLevels::inputs() const {
  DaliInputs inputs;
  bool ok = false;
  const int g1 = rows_[0]->group->currentText().toInt(&ok);
  inputs.group1 = ok ? g1 : loaded_.input1;
  const int g2 = rows_[1]->group->currentText().toInt(&ok);
  inputs.group2 = ok ? g2 : loaded_.input2;
  inputs.input1 = rows_[0]->values();
  inputs.input2 = rows_[1]->values();
  return inputs;
}

std::string DaliInputLevels::openingCommand(const std::string& serial, int k,
                                            const LevelRowValues& row, const NumberFormat& format,
                                            int* block) const {
  DaliInputs groups = inputs();
  groups.group1 = loaded_.input1;
  groups.group2 = loaded_.input2;
  *block = k == 1 ? groups.group1 : groups.group2;
  return KodStmQVF162(serial, *block, row.address, row.enabled, groups, format);
}

}  // namespace orv
