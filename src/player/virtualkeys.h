#pragma once

#include <Qt>

// Key events reach the runtime as Windows virtual-key codes; these map Qt's
// keys to those codes and back. Keys without a code map to 0.
namespace VirtualKeys {

// The virtual-key code of a Qt key; keypad digits and operators take their
// numeric-pad codes when the keypad modifier is set.
int fromQtKey(int key, Qt::KeyboardModifiers modifiers);

// The Qt key of a virtual-key code (Qt::Key_unknown when it has none).
Qt::Key toQtKey(int virtualKey);

} // namespace VirtualKeys
