/*
 * Builds the line shown to the user for one reader finding, picking Spanish or English at every
 * call; the message's own text enters only for code 3, as the unsupported word.
 */
#include "curves/CurveMessages.h"

#include "settings/UserSettings.h"

namespace vigila
{
    juce::String formatCurveMessage (const CurveMessage& message)
    {
        auto& settings = UserSettings::shared();
        const auto typeWord =
            juce::String::fromUTF8 (message.text.data(), static_cast<int> (message.text.size()));
        juce::String text;

        switch (message.code)
        {
            case 0:
                text = settings.pick ("preamp sin número", "preamp without a number");
                break;
            case 1:
                text = settings.pick ("la curva de ecualizador gráfico no sirve: usa la versión paramétrica",
                                      "a graphic EQ curve can't be used: take the parametric version");
                break;
            case 2:
                text = settings.pick ("filtro vacío", "empty filter");
                break;
            case 3:
                // Only here is the word from the file quoted, so "NO" gives "type NO not supported
                // (only PK, LSC and HSC)".
                text = settings.pick ("tipo ", "type ") + typeWord
                       + settings.pick (" no soportado (solo PK, LSC y HSC)",
                                        " not supported (only PK, LSC and HSC)");
                break;
            case 4:
                text = settings.pick ("filtro sin frecuencia (Fc)", "filter without a frequency (Fc)");
                break;
            case 5:
                // The 12 is written into both texts and must follow vigila::maximumBands if that
                // changes.
                text = settings.pick ("más de 12 filtros: se usan los 12 primeros",
                                      "more than 12 filters: the first 12 are used");
                break;
            default:
                break;
        }

        return settings.pick ("línea ", "line ") + juce::String (message.line) + ": " + text;
    }
} // namespace vigila
