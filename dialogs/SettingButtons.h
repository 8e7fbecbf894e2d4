// The "設定" and "キャンセル" buttons of a settings dialog.
#pragma once

#include <functional>

class QHBoxLayout;
class QWidget;

// The two buttons (Command1_0 "設定" and Command1_1 "キャンセル") at the right of a row;
// click receives the index of the button pressed. "設定" is the default button unless
// okIsDefault is false: then Enter presses no button of the dialog.
QHBoxLayout *SettingButtons(QWidget *parent, const std::function<void(int index)> &click, bool okIsDefault = true);
