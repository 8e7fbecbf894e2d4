// The edit-box behaviour shared by every dialog's text and editable combo boxes.
#pragma once

#include <functional>

class QComboBox;
class QLineEdit;

namespace EditBox {

// The whole text is selected when the box gets the focus; Enter is swallowed (it never
// reaches the dialog's default button), runs leaveCheck and selects the text again;
// leaveCheck also runs when the focus moves to another control (not when the window
// loses activation or a pop-up opens). No completer.
void Install(QLineEdit *box, std::function<void()> leaveCheck = {});
// The same for an editable combo box's edit field; the box never inserts typed text into
// its list (no insert policy) and has no completer. A box that is not editable is left
// as it is.
void Install(QComboBox *box, std::function<void()> leaveCheck = {});

} // namespace EditBox
