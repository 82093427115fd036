#include "host/VigilaEmbed.h"

VigilaEmbed::VigilaEmbed (VigilaAudioProcessor&)
{
}
