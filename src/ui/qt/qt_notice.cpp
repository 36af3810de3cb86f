/*
 * Shows a blocking warning box with one OK button in the Mincho family, first making a
 * QApplication if none exists; the box is destroyed before that application when the function
 * returns.
 */
#include "ui/qt/qt_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "ui/qt/qt_look.h"

namespace zar::ui {

void ShowStartNotice(int& argc, char** argv, const std::string& caption, const std::string& text) {
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok);
    QFont font = box.font();
    font.setFamily(qt::MinchoFamily());
    box.setFont(font);
    box.exec();
}

}  // namespace zar::ui
