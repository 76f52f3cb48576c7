// The real open-file dialog (Qt's own, so it runs anywhere): its type list reads exactly as
// designed and each type shows the right files.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "qt_desktop_services.h"

using namespace quarnel;

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsDesignedTypeTextsWithHtmlChosen();
    void eachTypeShowsItsFiles_data();
    void eachTypeShowsItsFiles();
    void acceptsOneFileThatNeedNotExist();
};

namespace {

std::unique_ptr<QFileDialog> makeQtDialog() {
    auto dialog = makeOpenFileDialog(nullptr, sourceFileFilters(), kPreselectedSourceFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

QStringList shownTypes(QFileDialog& dialog) {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

QStringList listedFiles(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

}  // namespace

void FileDialogTest::showsDesignedTypeTextsWithHtmlChosen() {
    const auto dialog = makeQtDialog();
    QCOMPARE(shownTypes(*dialog),
             (QStringList{"All Files (*.*)", "HTML Files (*.htm,*.html)", "Email Files (*.eml)",
                          "Text Files", "WordPad Files"}));
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex(), 1);
    QCOMPARE(dialog->windowTitle(), QFileDialog().windowTitle());  // the dialog's own default
}

void FileDialogTest::eachTypeShowsItsFiles_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("all") << 0 << QStringList{"README",    "letter.rtf", "mail.eml", "notes.txt",
                                             "page.HTML", "page.htm",   "page.html"};
    QTest::newRow("html") << 1 << QStringList{"page.HTML", "page.htm", "page.html"};
    QTest::newRow("email") << 2 << QStringList{"mail.eml"};
    QTest::newRow("text") << 3 << QStringList{"notes.txt"};
    QTest::newRow("wordpad") << 4 << QStringList{"letter.rtf"};
}

void FileDialogTest::eachTypeShowsItsFiles() {
    QFETCH(int, type);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    for (const char* name :
         {"README", "letter.rtf", "mail.eml", "notes.txt", "page.HTML", "page.htm", "page.html"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto dialog = makeQtDialog();
    dialog->setDirectory(dir.path());
    dialog->selectNameFilter(qtNameFilter(sourceFileFilters().at(type)));
    dialog->show();
    QTRY_COMPARE(listedFiles(*dialog), files);
}

void FileDialogTest::acceptsOneFileThatNeedNotExist() {
    const auto dialog = makeQtDialog();
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
}

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
