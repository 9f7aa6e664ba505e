#pragma once
// The bulk-entry dialog: the subjects and the students of a new class, typed
// as two lists and written into the empty sheet in one go.
#include <QDialog>
#include <QStringList>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class TCompletingComboBox;
class ActiveFieldHighlight;

class TfrmWprPrzedmiotyUczniow : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 776;
    static constexpr int ClientHeight = 530;

    explicit TfrmWprPrzedmiotyUczniow(QWidget* parent = nullptr);

    bool Accepted = false; // closed by "Zatwierdź"

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* BitBtnZatwierdz = nullptr;
    QPushButton* BitBtnAnuluj = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    TCompletingComboBox* CompletingComboBoxP = nullptr;
    QPushButton* ButtonPdodaj = nullptr;
    QPushButton* ButtonPwstaw = nullptr;
    QLabel* Label4 = nullptr;
    QListWidget* ListBoxP = nullptr;
    QPushButton* ButtonPusun = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* EditUnazwisko = nullptr;
    QLabel* Label5 = nullptr;
    TCompletingComboBox* CompletingComboBoxUimie = nullptr;
    QPushButton* ButtonUdodaj = nullptr;
    QPushButton* ButtonUwstaw = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* ListBoxU = nullptr;
    QPushButton* ButtonUusun = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

    QStringList subjects() const;
    QStringList students() const;

public slots:
    void RefreshButtons();
    void CompletingComboBoxPChange();
    void CompletingComboBoxPKeyDown(int key);
    void CompletingComboBoxPEnter();
    void CompletingComboBoxPExit();
    void EditUnazwiskoChange();
    void EditUnazwiskoKeyDown(int key);
    void ListBoxPClick();
    void ListBoxUClick();
    void ButtonPdodajClick();
    void ButtonPwstawClick();
    void ButtonPusunClick();
    void ButtonUdodajClick();
    void ButtonUwstawClick();
    void ButtonUusunClick();
    void BitBtnZatwierdzClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds the typed subject or student at the end (append) or before the
    // selected item; only an added text leaves its field.
    void addSubject(bool insert);
    void addStudent(bool insert);
};
