#include "editor/window/double_esc_question_form.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include "services/translation_dictionary.h"

namespace quintaro {

TDoubleEscPressAnswer TDoubleEscPressQuestion::Ask(QWidget* mainWindow) {
  QMessageBox question(mainWindow);
  question.setWindowTitle(QStringLiteral("Quintaro"));
  question.setText(TranslateText(QStringLiteral("You have pressed the Esc key twice.")));
  question.setInformativeText(TranslateText(QStringLiteral("Do you want to close the program?")));
  QPushButton* yes = question.addButton(TranslateText(QStringLiteral("Yes")), QMessageBox::YesRole);
  QPushButton* no = question.addButton(TranslateText(QStringLiteral("No")), QMessageBox::NoRole);
  question.setDefaultButton(no);
  question.setEscapeButton(no);
  auto* neverAgain = new QCheckBox(TranslateText(QStringLiteral(" Never ask again")), &question);
  question.setCheckBox(neverAgain);
  question.exec();
  TDoubleEscPressAnswer answer;
  answer.Answer = question.clickedButton() == yes ? TDoubleEscPressAnswer::aYes : TDoubleEscPressAnswer::aNo;
  answer.NeverAskAgain = neverAgain->isChecked();
  return answer;
}

}  // namespace quintaro
