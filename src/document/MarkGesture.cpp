/*
 * Turns a press into the cell's new mark and records which buttons are held, so that a later left
 * press can see the right button down; releases only clear the flags.
 */
#include "document/MarkGesture.h"

namespace hibi {

std::uint8_t PressMark(std::uint8_t mark, GestureButton button, bool &leftHeld, bool &rightHeld)
{
    if (button == GestureButton::Left) {
        leftHeld = true;
        return ToggleMark(mark, rightHeld ? Sankaku : Maru);
    }
    if (button == GestureButton::Right) {
        rightHeld = true;
        return ToggleMark(mark, Batu);
    }
    return mark;
}

void ReleaseButton(GestureButton button, bool &leftHeld, bool &rightHeld)
{
    if (button == GestureButton::Left)
        leftHeld = false;
    else if (button == GestureButton::Right)
        rightHeld = false;
}

} // namespace hibi
