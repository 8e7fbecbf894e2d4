// The "設定" and "キャンセル" buttons of a settings dialog.
#pragma once

#include <functional>

class QHBoxLayout;
class QWidget;

// The two buttons (Command1_0 "設定", the default, and Command1_1 "キャンセル") at the right
// of a row; click receives the index of the button pressed.
QHBoxLayout *SettingButtons(QWidget *parent, const std::function<void(int index)> &click);
