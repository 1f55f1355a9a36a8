#pragma once

#include "player/qtkinemoplayer.h"

// A player that counts the blits its runtime asks for.
class CountingPlayer : public QtKinemoPlayer
{
public:
    int blits = 0;

protected:
    int blitRect(int x, int y, int width, int height) override
    {
        ++blits;
        return QtKinemoPlayer::blitRect(x, y, width, height);
    }
};
