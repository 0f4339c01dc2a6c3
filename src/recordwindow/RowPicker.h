#pragma once
// The list of catalogue rows offered while the inspector types a finding's
// "Katalogzeile": every row found by its number, a reference number or a
// part of its name, under the heading of its group in the catalogue
// ("1 Oberflächenunregelmäßigkeiten"), and as wide as its longest entry
// within the screen, so that no name is cut.
//
// Enter or Tab in the open list takes what stands in the field (the typed
// text, or the entry chosen with the arrow keys) with that one key press,
// just as when the list is closed; "13" is then row 13 and never a row that
// merely contains the digits.

#include <QAbstractItemDelegate>
#include <QCompleter>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemView;
class QLineEdit;

namespace veltrano {

class RowPicker : public QCompleter {
public:
    struct Entry {
        QString title; // "13 – 5011, 5012 Einbrandkerbe …"
        QString group; // "1 Oberflächenunregelmäßigkeiten"
    };

    // Offers the entries, in catalogue order, to the field.
    RowPicker(const std::vector<Entry>& entries, QLineEdit* field);

    // Takes the field's text over and leaves it in the given direction;
    // set by the editor's owner.
    std::function<void(QAbstractItemDelegate::EndEditHint)> onTake;

    // The group heading that stands above an entry of the list: the group of
    // the first entry of each group shown, empty within a group.
    static QString headingAbove(const QModelIndex& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepOnScreen();

    QAbstractItemView* m_list = nullptr; // the open list, owned by the completer
    bool m_placing = false;
};

} // namespace veltrano
