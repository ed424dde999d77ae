// The sound-off mark: its picture loaded on first use and blitted with its transparency.
#include "objects/SoundOffMark.h"

#include "engine/BaseEngine.h"

void SoundOffMark::Draw(BaseEngine& engine, int x, int y) {
    if (!tried) {
        tried = true;
        if (picture.LoadFile(engine.GetDataFolder().Picture("sound-off.png").c_str()))
            picture.ConvertForDisplay();
    }
    picture.Blit(engine.screen, 0, 0, x, y, Size, Size);
}
