/*
 * Wipes a voice back to its defaults, kernel state included, before activating it.
 */
#include "engine/models/Models.h"

void initialiseVoice (Voice& v, int pad, SynthModel model) noexcept
{
    v = Voice {};
    v.pad = pad;
    v.model = model;
    v.active = true;
}
