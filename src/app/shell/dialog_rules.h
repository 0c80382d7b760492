#pragma once
// Rules every dialog of the program keeps, applied where its controls are made or as it shows.
#include <QColor>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QWidget;

namespace tessary::app {

// An editable combo box keeps the text as typed: no completion of a prefix, and no choosing of an
// entry that matches the text apart from letter case when the field loses the focus or Enter is
// pressed, and Enter adds nothing to the list. Choosing from the list (its arrow, Up and Down)
// still fills the text. Safe to repeat.
void KeepTypedText(QComboBox* combo);
// KeepTypedText for every editable combo box inside the window.
void KeepTypedTextIn(QWidget* window);

// Black or white, whichever reads better on a ground of the program's own colour (a grey field, a
// yellow dialog): text there does not take the desktop's colour, which suits the desktop's ground.
QColor TextColourOn(const QColor& ground);

// A list with nothing chosen shows nothing as chosen when it takes the focus. Qt's item views
// otherwise make the first entry current then, drawn with a focus frame that looks chosen while
// nothing is, and Down goes on to the second entry. Down or a click still chooses the first.
// Call it once the entries are in, while none is current.
void ShowNothingChosenOnFocus(QAbstractItemView* view);

// The frame of a dialog that keeps one size: a title, a close box when asked, no maximise box.
Qt::WindowFlags OneSizeDialogFlags(bool closeBox = true);
// Makes a window keep one size, so that window managers offer neither resizing nor maximising:
// its flags those of OneSizeDialogFlags (the boxes it had apart from maximise), and its size the
// one it was given or else the one its layout needs, fixed before it first shows (a window
// manager reads the size limits as it frames the window). Safe to repeat: it changes flags only
// when they differ, as a change of flags hides a shown window.
void KeepOneSize(QWidget* window);

// Orders Tab through the window's controls as they stand on the screen: row by row from top to
// bottom, left to right within a row (so OK comes before a Cancel to its right). Controls side by
// side form a row when each one's middle lies within the others' height. Call it once the layout
// has placed the controls (as the window shows).
void OrderTabChainByPosition(QWidget* window);

}  // namespace tessary::app
