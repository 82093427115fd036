/*
 * Puts JUCE's own texts into Spanish or back to English by two routes. applyLanguage turns the
 * first table into a mapping that JUCE consults when it looks a text up, so it affects lookups
 * made after the call. translateFrame walks the components already in a window and rewrites texts
 * that match the second table or hold the buffer size word. Neither calls the other, so a change
 * of language needs both where a window shows frame texts.
 */
#include "editor/JuceTexts.h"

namespace ui::juceTexts
{
    namespace
    {
        // clang-format off
        constexpr Translation translated[] = {
            // Message boxes.
            { "OK", "Aceptar" },
            { "Cancel", "Cancelar" },
            { "Yes", "S\xc3\xad" },
            { "No", "No" },
            // The file browser and its dialog.
            { "file:", "archivo:" },
            { "Go up to parent directory", "Subir a la carpeta superior" },
            { "Open", "Abrir" },
            { "Save", "Guardar" },
            { "Choose", "Elegir" },
            { "Home folder", "Carpeta personal" },
            { "Documents", "Documentos" },
            { "Desktop", "Escritorio" },
            { "Music", "M\xc3\xbasica" },
            { "Pictures", "Im\xc3\xa1genes" },
            { "Hard Drive", "Disco duro" },
            { "CD/DVD drive", "Unidad de CD/DVD" },
            { "New Folder", "Nueva carpeta" },
            { "Create Folder", "Crear carpeta" },
            { "Please enter the name for the folder", "Escribe el nombre de la carpeta" },
            { "Couldn't create the folder!", "\xc2\xa1No se pudo crear la carpeta!" },
            { "File already exists", "El archivo ya existe" },
            { "There's already a file called: FLNM", "Ya hay un archivo llamado: FLNM" },
            { "Are you sure you want to overwrite it?", "\xc2\xbfQuieres sustituirlo?" },
            { "Overwrite", "Sustituir" },
            // Text fields' menu and empty lists.
            { "Cut", "Cortar" },
            { "Copy", "Copiar" },
            { "Paste", "Pegar" },
            { "Delete", "Borrar" },
            { "Select All", "Seleccionar todo" },
            { "Undo", "Deshacer" },
            { "Redo", "Rehacer" },
            { "(no choices)", "(sin opciones)" },
            // The colour picker.
            { "red", "rojo" },
            { "green", "verde" },
            { "blue", "azul" },
            { "alpha", "opacidad" },
            { "Use this swatch as the current colour", "Usar esta muestra como color actual" },
            { "Set this swatch to the current colour", "Guardar el color actual en esta muestra" },
            // The standalone program's menu and audio settings.
            { "Audio/MIDI Settings", "Ajustes de audio y MIDI" },
            { "Audio/MIDI Settings...", "Ajustes de audio y MIDI..." },
            { "Save current state", "Guardar el estado actual" },
            { "Save current state...", "Guardar el estado actual..." },
            { "Load a saved state", "Cargar un estado guardado" },
            { "Load a saved state...", "Cargar un estado guardado..." },
            { "Reset to default state", "Volver al estado inicial" },
            { "Error whilst saving", "Error al guardar" },
            { "Error whilst loading", "Error al cargar" },
            { "Couldn't write to the specified file!", "\xc2\xa1No se pudo escribir el archivo!" },
            { "Couldn't read from the specified file!", "\xc2\xa1No se pudo leer el archivo!" },
            { "Audio device type:", "Tipo de dispositivo:" },
            { "Device:", "Dispositivo:" },
            { "Output:", "Salida:" },
            { "Input:", "Entrada:" },
            { "Test", "Probar" },
            { "Plays a test tone", "Suena un tono de prueba" },
            { "Active output channels:", "Canales de salida activos:" },
            { "Active input channels:", "Canales de entrada activos:" },
            { "(no audio output channels found)", "(no hay canales de salida de audio)" },
            { "(no audio input channels found)", "(no hay canales de entrada de audio)" },
            { "Sample rate:", "Frecuencia de muestreo:" },
            { "Audio buffer size:", "Tama\xc3\xb1o del b\xc3\xba" "fer:" },
            { "Control Panel", "Panel de control" },
            { "Opens the device's own control panel", "Abre el panel de control del propio dispositivo" },
            { "Reset Device", "Reiniciar el dispositivo" },
            { "Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel",
              "Reinicia la interfaz de audio: a veces hace falta tras cambiar sus propiedades en su propio panel de control" },
            { "Show advanced settings...", "Ajustes avanzados..." },
            { "Active MIDI inputs:", "Entradas MIDI activas:" },
            { "No MIDI inputs available", "No hay entradas MIDI" },
            { "MIDI Output:", "Salida MIDI:" },
            { "Bluetooth MIDI", "MIDI por Bluetooth" },
            { "Scan for bluetooth MIDI devices", "Buscar dispositivos MIDI por Bluetooth" },
            { "Error when trying to open audio device!", "\xc2\xa1" "Error al abrir el dispositivo de audio!" },
            { "none", "ninguno" },
        };

        // These are compared whole and in both directions, so each string has to equal what the
        // component shows, colon and dots included. No two entries may share a text on the same
        // side, or the first would win.
        constexpr Translation frame[] = {
            { "Options", "Opciones" },
            { "Audio input is muted to avoid feedback loop", "La entrada de audio est\xc3\xa1 silenciada para evitar que se realimente" },
            { "Settings...", "Ajustes..." },
            { "Feedback Loop:", "Realimentaci\xc3\xb3n:" },
            { "Mute audio input", "Silenciar la entrada de audio" },
        };

        // The buffer sizes of the audio settings read "256 samples (5.3 ms)".
        constexpr Translation bufferSizeWord = { " samples (", " muestras (" };
        // clang-format on

        juce::String quoted (const char* text)
        {
            // The mapping's text format delimits strings with double quotes, so one inside a text
            // gets a backslash; otherwise the string would end there.
            return "\"" + juce::String::fromUTF8 (text).replace ("\"", "\\\"") + "\"";
        }

        // The flag names the target, so the search is for the other language's form. With english
        // false, "Options" gives "Opciones" and "256 samples (5.3 ms)" gives "256 muestras (5.3
        // ms)". A text already in the target language, or an unknown one, comes back unchanged, so
        // repeating a call changes nothing.
        juce::String inLanguage (const juce::String& text, bool english)
        {
            for (const auto& t : frame)
            {
                const auto from = juce::String::fromUTF8 (english ? t.spanish : t.english);

                if (text == from)
                    return juce::String::fromUTF8 (english ? t.english : t.spanish);
            }

            const auto from =
                juce::String::fromUTF8 (english ? bufferSizeWord.spanish : bufferSizeWord.english);
            const auto to =
                juce::String::fromUTF8 (english ? bufferSizeWord.english : bufferSizeWord.spanish);
            // The number in front varies, so this replaces a part of the text instead of matching
            // it whole.
            return text.replace (from, to);
        }

        // Goes through all descendants, hidden ones included. A component of another kind is left
        // as it is, but its children are still visited.
        void translateTree (juce::Component& component, bool english)
        {
            if (auto* label = dynamic_cast<juce::Label*> (&component))
            {
                // With dontSendNotification, the label's listeners do not take the translation for
                // an edit by the user.
                if (const auto text = inLanguage (label->getText(), english); text != label->getText())
                    label->setText (text, juce::dontSendNotification);
            }
            else if (auto* button = dynamic_cast<juce::Button*> (&component))
            {
                if (const auto text = inLanguage (button->getButtonText(), english);
                    text != button->getButtonText())
                    button->setButtonText (text);
            }
            else if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
            {
                // Items keep their ids. The text a closed box shows sits in a child label, which
                // the recursion below translates by the same rule; the two have to agree, since
                // JUCE's getSelectedId gives 0 when the shown text differs from the chosen item's.
                for (int i = 0; i < box->getNumItems(); ++i)
                    if (const auto text = inLanguage (box->getItemText (i), english);
                        text != box->getItemText (i))
                        box->changeItemText (box->getItemId (i), text);
            }

            for (auto* child : component.getChildren())
                translateTree (*child, english);
        }
    } // namespace

    std::span<const Translation> translatedTexts()
    {
        // FLNM in one entry is a mark JUCE replaces with the file name after translating, so both
        // languages must keep it.
        return translated;
    }

    std::span<const Translation> frameTexts()
    {
        return frame;
    }

    void applyLanguage (bool english)
    {
        if (english)
        {
            // With no mapping JUCE uses its texts as written, which are English already.
            juce::LocalisedStrings::setCurrentMappings (nullptr);
            return;
        }

        // The header lines name the language and country; each pair then follows on a line such as
        // "Cancel" = "Cancelar".
        juce::String table = "language: Spanish\ncountries: es\n";

        for (const auto& t : translated)
            table << quoted (t.english) << " = " << quoted (t.spanish) << "\n";

        // JUCE takes ownership of the new object and deletes the one before it. The false makes
        // the keys case-sensitive.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (table, false));
    }

    // Covers what the window holds at the time of the call; components added later, or texts JUCE
    // sets again, need another call.
    void translateFrame (juce::Component& window, bool english)
    {
        translateTree (window, english);
    }
} // namespace ui::juceTexts
