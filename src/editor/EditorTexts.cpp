/*
 * Holds the window's texts as Spanish and English pairs and picks one form when asked. The pairs
 * are fixed data; the choice is made in inInterfaceLanguage, which asks the shared user settings
 * on each call, so a string fetched earlier keeps its language until it is fetched again.
 * modeDescription goes from index to pair to string through the same path.
 */
#include "editor/EditorTexts.h"

#include "settings/UserSettings.h"

namespace
{
    // The position is the mode index: 0 leaves both channels as they are, 3 swaps them, 9 is the
    // highs. Reordering changes which text a mode gets. The frequencies are plain words here, so
    // they have to be kept in step by hand with the processing they describe.
    const BilingualText descriptions[] = {
        { "Los dos canales tal cual, sin cambiar la mezcla.",
          "Both channels as they are, without changing the mix." },
        { "Los dos canales sumados, como en un móvil o un altavoz de bar. Si algo desaparece o suena hueco, hay "
          "un problema de fase.",
          "Both channels summed, like a phone or a bar speaker. If something disappears or sounds hollow, there "
          "is a phase problem." },
        { "Solo la diferencia entre L y R: lo que se pierde en mono. La voz y el bajo centrados desaparecen.",
          "Only the difference between L and R: what mono loses. A centred vocal and bass disappear." },
        { "Canales cambiados: si la mezcla sigue tirando al mismo lado, la culpa es de la sala o de los "
          "altavoces.",
          "Channels swapped: if the mix still leans to the same side, the room or the speakers are to blame." },
        { "Solo el canal izquierdo, por los dos lados.", "Only the left channel, on both sides." },
        { "Solo el canal derecho, por los dos lados.", "Only the right channel, on both sides." },
        { "Solo lo que hay por debajo de 120 Hz, en mono: el bajo y el bombo, sin nada más.",
          "Only what is below 120 Hz, in mono: the bass and the kick, nothing else." },
        { "Mono de 200 Hz a 5 kHz, como un altavoz pequeño: ¿se entiende la voz?, ¿se sigue oyendo el bajo?",
          "Mono from 200 Hz to 5 kHz, like a small speaker: is the vocal clear? Can you still hear the bass?" },
        { "Solo de 120 Hz a 5 kHz, en estéreo: voces, guitarras y teclados, sin graves ni agudos que los tapen.",
          "Only 120 Hz to 5 kHz, in stereo: vocals, guitars and keys, with no lows or highs covering them." },
        { "Solo por encima de 5 kHz, en estéreo: platos, eses, brillo y ruido que se esconden en la mezcla.",
          "Only above 5 kHz, in stereo: cymbals, sibilance, air and noise hiding in the mix." },
    };
} // namespace

juce::String inInterfaceLanguage (const BilingualText& text)
{
    return UserSettings::shared().pick (text.spanish, text.english);
}

const BilingualText& modeDescriptionText (int index)
{
    // Keeps the lookup inside the ten entries: 8 gives the text for 120 Hz to 5 kHz, while 9, 12
    // and -1 all give the last one. The reference is to static data and stays valid.
    return descriptions[index >= 0 && index <= 8 ? index : 9];
}

juce::String modeDescription (int index)
{
    return inInterfaceLanguage (modeDescriptionText (index));
}

namespace editorTexts
{
    // The header declares these extern, which gives them external linkage; without that, a const
    // at namespace scope would be visible in this file alone. In each pair Spanish comes first.
    const BilingualText dimTip = {
        "Baja 20 dB, para hablar o descansar sin perder dónde estaba el volumen",
        "Lowers 20 dB, to talk or rest without losing your volume setting",
    };
    const BilingualText muteTip = { "Silencio", "Silence" };
    const BilingualText neutralCaption = { "NEUTRO", "NEUTRAL" };
    const BilingualText neutralTip = {
        "ESTÉREO, sin DIM ni MUTE y 0 dB: VIGILA deja de cambiar el sonido",
        "STEREO, no DIM or MUTE and 0 dB: VIGILA stops changing the sound",
    };
    const BilingualText volumeTip = {
        "Volumen de escucha\nArrastrar · Shift + arrastrar = fino · doble clic = 0 dB",
        "Listening volume\nDrag · Shift + drag = fine · double-click = 0 dB",
    };
    // Caption and tip name the language in use, not the one a click would bring: in Spanish the
    // caption reads ES and the tip offers English.
    const BilingualText languageCaption = { "ES", "EN" };
    const BilingualText languageTip = {
        "Idioma: español (pulsa para inglés)",
        "Language: English (click for Spanish)",
    };
    const BilingualText tipsTip = { "Enciende o apaga las ayudas", "Turns the tips on or off" };
    const BilingualText aboutTip = { "Acerca de VIGILA", "About VIGILA" };

    const BilingualText subtitle = { "CONTROL DE ESCUCHA", "MONITOR CONTROL" };
    const BilingualText neutralLine = {
        "NEUTRO · VIGILA no cambia el sonido",
        "NEUTRAL · VIGILA does not change the sound",
    };
    const BilingualText exportWarning = {
        "quita VIGILA o pulsa NEUTRO antes de exportar",
        "remove VIGILA or press NEUTRAL before exporting",
    };
    const BilingualText headphones = { "AURICULARES", "HEADPHONES" };
    const BilingualText volumeLabel = { "VOLUMEN", "VOLUME" };
    const BilingualText footer = {
        "latencia 0 · al exportar sin tiempo real, VIGILA deja pasar el sonido tal cual",
        "latency 0 · in an offline export, VIGILA lets the sound through untouched",
    };
} // namespace editorTexts
