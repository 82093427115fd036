#include "curves/Curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <optional>

namespace vigila
{
    namespace
    {
        constexpr std::string_view whiteSpace = " \t\r\v\f";

        void toUpperCase (std::string& text)
        {
            for (auto& c : text)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char> (c - 'a' + 'A');
        }

        std::string upperCase (std::string_view text)
        {
            std::string result (text);
            toUpperCase (result);
            return result;
        }

        std::vector<std::string_view> tokensOf (std::string_view line)
        {
            std::vector<std::string_view> tokens;
            size_t position = 0;

            while ((position = line.find_first_not_of (whiteSpace, position)) != std::string_view::npos)
            {
                const auto end = std::min (line.find_first_of (whiteSpace, position), line.size());
                tokens.push_back (line.substr (position, end - position));
                position = end;
            }

            return tokens;
        }

        struct TypeName
        {
            std::string_view name;
            std::int32_t type;
        };

        constexpr TypeName lineFormatTypes[] = {
            { "PK", bell },      { "PEQ", bell },      { "MODAL", bell },
            { "LS", lowShelf },  { "LSC", lowShelf },  { "LSQ", lowShelf },
            { "HS", highShelf }, { "HSC", highShelf }, { "HSQ", highShelf },
        };

        constexpr TypeName calibrationTypes[] = {
            { "PEAK", bell },
            { "BELL", bell },
            { "LOW_SHELF", lowShelf },
            { "HIGH_SHELF", highShelf },
        };

        bool equalsIgnoringCase (std::string_view word, std::string_view upperCaseName)
        {
            return std::equal (word.begin(),
                               word.end(),
                               upperCaseName.begin(),
                               upperCaseName.end(),
                               [] (char a, char b)
                               { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; });
        }

        // The word in any letter case; nothing is copied, however long the word.
        template <size_t count>
        bool findType (const TypeName (&table)[count], std::string_view word, std::int32_t& type)
        {
            for (const auto& entry : table)
            {
                if (equalsIgnoringCase (word, entry.name))
                {
                    type = entry.type;
                    return true;
                }
            }

            return false;
        }

        bool isDecimalDigit (char c)
        {
            return c >= '0' && c <= '9';
        }

        bool isHexDigit (char c)
        {
            return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        }

        size_t endOfDigits (std::string_view text, size_t position, bool (*isDigit) (char))
        {
            while (position < text.size() && isDigit (text[position]))
                ++position;

            return position;
        }

        // How much of the text, after its sign and "0x", strtod reads as a number: digits around
        // at most one point, at least one digit, then an exponent ('e', or 'p' in hexadecimal)
        // only when digits follow its mark and sign. The extent is decided here, not left to
        // from_chars: libstdc++'s takes "p+-3" as an exponent where strtod stops at the 'p'.
        size_t lengthOfNumber (std::string_view text, bool isHex)
        {
            const auto isDigit = isHex ? isHexDigit : isDecimalDigit;
            auto end = endOfDigits (text, 0, isDigit);
            const bool hasPoint = end < text.size() && text[end] == '.';
            const bool hasDigits = end > 0 || (hasPoint && end + 1 < text.size() && isDigit (text[end + 1]));

            if (! hasDigits)
                return 0;

            if (hasPoint)
                end = endOfDigits (text, end + 1, isDigit);

            const std::string_view exponentMark = isHex ? "pP" : "eE";

            if (end < text.size() && exponentMark.find (text[end]) != std::string_view::npos)
            {
                auto exponent = end + 1;

                if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                    ++exponent;

                if (exponent < text.size() && isDecimalDigit (text[exponent]))
                    end = endOfDigits (text, exponent, isDecimalDigit);
            }

            return end;
        }

        // A number from_chars found out of range lies beyond the largest double or below half
        // the smallest, so where its first significant digit stands, plus its exponent, tells
        // which: at or above the units it overflowed.
        bool overflowed (std::string_view number, bool isHex)
        {
            const auto mark = std::min (number.find_first_of (isHex ? "pP" : "eE"), number.size());
            const auto digits = number.substr (0, mark);
            const auto point = static_cast<long long> (std::min (digits.find ('.'), digits.size()));
            const auto firstSignificant = digits.find_first_not_of ("0.");

            if (firstSignificant == std::string_view::npos)
                return false;

            const auto first = static_cast<long long> (firstSignificant);
            const auto digitPower = first < point ? point - first - 1 : point - first;

            // Saturated far beyond any digit count a text in memory can hold.
            constexpr long long exponentLimit = 1'000'000'000'000'000;
            auto exponentText = number.substr (std::min (mark + 1, number.size()));
            const bool isNegativeExponent = ! exponentText.empty() && exponentText.front() == '-';

            if (! exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+'))
                exponentText.remove_prefix (1);

            long long exponent = 0;

            for (const auto c : exponentText)
                exponent = std::min (exponent * 10 + (c - '0'), exponentLimit);

            return digitPower * (isHex ? 4 : 1) + (isNegativeExponent ? -exponent : exponent) >= 0;
        }

        // What strtod gives in the "C" locale, correctly rounded and the same from every C
        // runtime, whatever the process's locale (a host may switch it to one with a decimal
        // comma): a sign, then a decimal or "0x" hexadecimal number, or a word starting "inf" or
        // "nan". Nothing when no number starts the text.
        std::optional<double> readNumber (std::string_view text)
        {
            const bool isNegative = ! text.empty() && text.front() == '-';

            if (! text.empty() && (text.front() == '-' || text.front() == '+'))
                text.remove_prefix (1);

            // "0x" counts only with a hexadecimal digit after it; otherwise the 0 alone is read.
            const bool hasHexPrefix =
                text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
            const auto hexLength = hasHexPrefix ? lengthOfNumber (text.substr (2), true) : 0;
            const bool isHex = hexLength > 0;
            const auto number =
                isHex ? text.substr (2, hexLength) : text.substr (0, lengthOfNumber (text, false));

            double magnitude = 0.0;

            if (! number.empty())
            {
                // from_chars reads the whole of a number so scanned; out of range, it leaves the
                // magnitude alone and strtod's infinity or zero is decided here.
                const auto error =
                    std::from_chars (number.data(),
                                     number.data() + number.size(),
                                     magnitude,
                                     isHex ? std::chars_format::hex : std::chars_format::general)
                        .ec;

                if (error == std::errc::result_out_of_range)
                    magnitude = overflowed (number, isHex) ? std::numeric_limits<double>::infinity() : 0.0;
            }
            else if (equalsIgnoringCase (text.substr (0, 3), "INF"))
            {
                magnitude = std::numeric_limits<double>::infinity();
            }
            else if (equalsIgnoringCase (text.substr (0, 3), "NAN"))
            {
                magnitude = std::numeric_limits<double>::quiet_NaN();
            }
            else
            {
                return std::nullopt;
            }

            return isNegative ? -magnitude : magnitude;
        }

        // Values outside the limits are brought inside, never refused.
        void clampToLimits (CurveBand& band)
        {
            band.frequency = std::clamp (band.frequency, 10.0, 24000.0);
            band.gain = std::clamp (band.gain, -30.0, 30.0);
            band.q = std::clamp (band.q, 0.1, 20.0);
        }

        // The type word a finding shows, upper-cased: the first 32 bytes of a longer one, cut
        // where a character starts, and "…". Elements that nest hold ever longer values, and
        // keeping them whole would take memory growing with the square of the text's length.
        std::string shownWord (std::string_view word)
        {
            constexpr size_t longestShown = 32;

            if (word.size() <= longestShown)
                return upperCase (word);

            size_t cut = longestShown;

            while (cut > 0 && (static_cast<unsigned char> (word[cut]) & 0xc0) == 0x80)
                --cut;

            // Built in place: a crafted text can ask for this tens of thousands of times.
            std::string shown;
            shown.reserve (cut + 3);
            shown.append (word.data(), cut);
            toUpperCase (shown);
            shown += "\u2026";
            return shown;
        }

        // Band elements may nest and overlap, so the calibration reader asks the same questions
        // of many elements at once. These answer them with every position moving forward only,
        // each stretch of the text looked at a bounded number of times: the whole reading stays
        // linear in the text's length, whatever its shape.

        // The first place of a short, non-empty marker at or after a position: what
        // std::string_view::find gives, without a library call for every candidate, since in a
        // crafted text nearly every '<' starts one.
        size_t findMarker (std::string_view text, std::string_view marker, size_t position)
        {
            if (position > text.size() || marker.size() > text.size() - position)
                return std::string_view::npos;

            const auto* const begin = text.data();
            const auto* const lastStart = begin + text.size() - marker.size();

            for (auto* at = begin + position; at <= lastStart; ++at)
            {
                at = static_cast<const char*> (
                    std::memchr (at, marker.front(), static_cast<size_t> (lastStart - at) + 1));

                if (at == nullptr)
                    break;

                size_t matched = 1;

                while (matched < marker.size() && at[matched] == marker[matched])
                    ++matched;

                if (matched == marker.size())
                    return static_cast<size_t> (at - begin);
            }

            return std::string_view::npos;
        }

        // The first place of a marker at or after a position that never moves back.
        class ForwardSearch
        {
        public:
            ForwardSearch (std::string_view textToSearch, std::string markerToFind)
                : text (textToSearch)
                , marker (std::move (markerToFind))
            {
            }

            size_t from (size_t position)
            {
                if (! searched || (found != std::string_view::npos && found < position))
                {
                    found = findMarker (text, marker, position);
                    searched = true;
                }

                return found;
            }

        private:
            std::string_view text;
            std::string marker;
            size_t found = std::string_view::npos;
            bool searched = false;
        };

        // 1 plus the number of line feeds before a position that never moves back.
        class LineCounter
        {
        public:
            explicit LineCounter (std::string_view textToCount)
                : text (textToCount)
            {
            }

            int lineOf (size_t position)
            {
                line += static_cast<int> (std::count (text.begin() + static_cast<std::ptrdiff_t> (counted),
                                                      text.begin() + static_cast<std::ptrdiff_t> (position),
                                                      '\n'));
                counted = position;
                return line;
            }

        private:
            std::string_view text;
            size_t counted = 0;
            int line = 1;
        };

        // The text between <name> and </name> inside one band element: the opening tag must
        // begin before the element's end, the closing tag at or before it. Elements that
        // overlap share their values, so the last number read is kept by where its value starts.
        class ChildValue
        {
        public:
            ChildValue (std::string_view textToRead, std::string_view name)
                : text (textToRead)
                , openTagLength (name.size() + 2)
                , opening (textToRead, tag ("<", name))
                , closing (textToRead, tag ("</", name))
            {
            }

            // Nothing when the element has no such child; element starts never move back.
            std::optional<std::string_view> within (size_t elementStart, size_t elementEnd)
            {
                const auto open = opening.from (elementStart);

                if (open == std::string_view::npos || open >= elementEnd)
                    return std::nullopt;

                const auto close = closing.from (open + openTagLength);

                if (close == std::string_view::npos || close > elementEnd)
                    return std::nullopt;

                return text.substr (open + openTagLength, close - open - openTagLength);
            }

            // The value as a number; values are told apart by where they start.
            CurveNumber number (std::string_view value)
            {
                if (value.data() != numberSource)
                {
                    numberSource = value.data();
                    lastNumber = parseCurveNumber (value);
                }

                return lastNumber;
            }

        private:
            static std::string tag (std::string_view opening, std::string_view name)
            {
                std::string text (opening);
                text.append (name);
                text.push_back ('>');
                return text;
            }

            std::string_view text;
            size_t openTagLength;
            ForwardSearch opening, closing;
            const char* numberSource = nullptr;
            CurveNumber lastNumber;
        };

        struct Reader
        {
            CurveParseResult result;
            int acceptedBands = 0;

            void report (int code, int line, std::string_view word = {})
            {
                result.messages.push_back ({ code, line, shownWord (word) });
            }

            // Appends a valid band, or reports the thirteenth and later ones.
            void accept (CurveBand band, int line)
            {
                if (acceptedBands >= maximumBands)
                {
                    report (5, line);
                    return;
                }

                clampToLimits (band);
                result.curve.bands.push_back (band);
                ++acceptedBands;
                result.usable = true;
            }

            void readFilterLine (const std::vector<std::string_view>& tokens, int line)
            {
                // "Filter:" or "Filter1:" carries no number of its own; "Filter 1:" does.
                const size_t onOffIndex = tokens[0].back() == ':' ? 1 : 2;

                if (tokens.size() <= onOffIndex)
                {
                    report (2, line);
                    return;
                }

                CurveBand band;
                band.active = upperCase (tokens[onOffIndex]) != "OFF";

                const size_t typeIndex = onOffIndex + 1;
                const auto typeWord = typeIndex < tokens.size() ? tokens[typeIndex] : std::string_view();

                if (! findType (lineFormatTypes, typeWord, band.type))
                {
                    report (3, line, typeWord);
                    return;
                }

                bool hasFrequency = false;

                for (size_t key = typeIndex + 1; key + 1 < tokens.size();)
                {
                    const auto name = upperCase (tokens[key]);
                    const auto number = parseCurveNumber (tokens[key + 1]);
                    double* target = name == "FC"     ? &band.frequency
                                     : name == "GAIN" ? &band.gain
                                     : name == "Q"    ? &band.q
                                                      : nullptr;

                    if (target != nullptr && number.isNumber)
                    {
                        *target = number.value;
                        hasFrequency = hasFrequency || target == &band.frequency;
                        key += 2;
                    }
                    else
                    {
                        ++key;
                    }
                }

                if (! hasFrequency)
                {
                    report (4, line);
                    return;
                }

                accept (band, line);
            }

            void readLine (std::string_view text, int line)
            {
                const auto tokens = tokensOf (text);

                if (tokens.empty() || tokens[0].front() == '#')
                    return;

                const auto first = upperCase (tokens[0]);

                if (first == "PREAMP:")
                {
                    const auto number = tokens.size() >= 2 ? parseCurveNumber (tokens[1]) : CurveNumber{};

                    if (number.isNumber)
                    {
                        result.curve.preamp += number.value;
                        result.usable = true;
                    }
                    else
                    {
                        report (0, line);
                    }
                }
                else if (first == "GRAPHICEQ:")
                {
                    report (1, line);
                }
                else if (first.size() >= 6 && first.starts_with ("FILTER"))
                {
                    readFilterLine (tokens, line);
                }
            }

            void readLineFormat (std::string_view text)
            {
                int line = 1;

                for (size_t start = 0; start <= text.size(); ++line)
                {
                    const auto end = std::min (text.find ('\n', start), text.size());
                    auto content = text.substr (start, end - start);

                    // A UTF-8 byte-order mark, tested by its first byte only.
                    if (line == 1 && content.size() >= 3 && static_cast<unsigned char> (content[0]) == 0xEF)
                        content.remove_prefix (3);

                    readLine (content, line);

                    if (end == text.size())
                        break;

                    start = end + 1;
                }

                // Several lines may add up to an absurd boost, or to an infinity.
                result.curve.preamp = std::clamp (result.curve.preamp, lowestPreampDb, highestPreampDb);
            }

            // The converted value even when the text is not a number, so that a gain of
            // "abc" counts as 0; a NaN counts as 0 too, so that no band ever holds one.
            static double convertedValue (const CurveNumber& number)
            {
                return std::isnan (number.value) ? 0.0 : number.value;
            }

            void readCalibrationFormat (std::string_view text)
            {
                ForwardSearch bandEnds (text, "</Band_");
                LineCounter lines (text);
                ChildValue type (text, "Type"), frequency (text, "Freq"), gain (text, "Gain"), q (text, "Q");

                // Each element read gives at most one finding; tens of thousands of them are
                // cheaper written once into their place than moved as the list grows. No element
                // starting after the last closing tag can end.
                const auto lastEnd = text.rfind ("</Band_");
                std::vector<size_t> starts;

                for (auto at = findMarker (text, "<Band_", 0); at < lastEnd;
                     at = findMarker (text, "<Band_", at + 1))
                    starts.push_back (at);

                result.messages.reserve (starts.size());

                for (const auto start : starts)
                {
                    const auto end = bandEnds.from (start);

                    if (end == std::string_view::npos)
                        break;

                    const int line = lines.lineOf (start);
                    const auto typeValue = type.within (start, end);
                    const auto frequencyValue = frequency.within (start, end);

                    if (! typeValue.has_value() || ! frequencyValue.has_value()
                        || ! frequency.number (*frequencyValue).isNumber)
                    {
                        report (4, line);
                        continue;
                    }

                    CurveBand band;
                    band.frequency = frequency.number (*frequencyValue).value;

                    const auto gainValue = gain.within (start, end);
                    const auto qValue = q.within (start, end);
                    band.gain = gainValue.has_value() ? convertedValue (gain.number (*gainValue)) : 0.0;
                    band.q = qValue.has_value() ? convertedValue (q.number (*qValue)) : 0.707;

                    if (! findType (calibrationTypes, *typeValue, band.type))
                    {
                        report (3, line, *typeValue);
                        continue;
                    }

                    if (band.gain == 0.0)
                        continue;

                    accept (band, line);
                }

                // The peak boost between 20 Hz and 20 kHz, rounded up to 0.1 dB, becomes the cut.
                Curve withoutPreamp = result.curve;
                withoutPreamp.preamp = 0.0;
                double peak = 0.0;

                for (int i = 0; i <= 200; ++i)
                    peak = std::max (
                        peak,
                        curveResponseDb (withoutPreamp, 20.0 * std::pow (1000.0, i / 200.0), 48000.0));

                // Adding 0 turns the -0 of a curve without boost into a plain 0. The bound is
                // never reached by a curve within the band limits.
                result.curve.preamp = std::max (lowestPreampDb, -std::ceil (10.0 * peak) / 10.0 + 0.0);
            }
        };

        // Printf's "%.<decimals>f" with a point, whatever the process's locale.
        void appendFixed (std::string& text, double value, int decimals)
        {
            char buffer[400];
            const auto [end, error] =
                std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
            text.append (buffer, error == std::errc() ? end : buffer);
        }
    } // namespace

    CurveNumber parseCurveNumber (std::string_view token)
    {
        // A number is white space, then at most a run of these characters (digits, signs,
        // points, exponents, hexadecimal digits, "inf", "nan(…)"): only that much is copied, so
        // that a long token costs no more than the part that can be read.
        const auto number = std::min (token.find_first_not_of (" \t\n\v\f\r"), token.size());
        const auto readable = std::min (
            token.find_first_not_of ("0123456789+-.,()_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     number),
            token.size());
        std::string copy (token.substr (number, readable - number));
        std::replace (copy.begin(), copy.end(), ',', '.');

        const auto value = readNumber (copy);
        return { value.has_value() && std::isfinite (*value), value.value_or (0.0) };
    }

    CurveParseResult parseCurveText (std::string_view utf8Text)
    {
        Reader reader;

        if (utf8Text.find ("<Band_") != std::string_view::npos)
            reader.readCalibrationFormat (utf8Text);
        else
            reader.readLineFormat (utf8Text);

        return std::move (reader.result);
    }

    std::string writeCurveText (const Curve& curve)
    {
        std::string text = "Preamp: ";
        appendFixed (text, curve.preamp, 1);
        text += " dB\n";

        for (size_t index = 0; index < curve.bands.size(); ++index)
        {
            const auto& band = curve.bands[index];
            text += "Filter " + std::to_string (index + 1) + ": ";
            text += band.active ? "ON " : "OFF ";
            text += band.type == bell ? "PK" : band.type == lowShelf ? "LSC" : "HSC";
            text += " Fc ";
            appendFixed (text, band.frequency, 1);
            text += " Hz Gain ";
            appendFixed (text, band.gain, 1);
            text += " dB Q ";
            appendFixed (text, band.q, 2);
            text += "\n";
        }

        return text;
    }

    void designBand (Biquad& section, const CurveBand& band, double sampleRate) noexcept
    {
        if (! band.active || band.gain == 0.0)
        {
            section.b0 = 1.0;
            section.b1 = section.b2 = section.a1 = section.a2 = 0.0;
            return;
        }

        const double f = std::min (band.frequency, 0.45 * sampleRate);
        const double w0 = 6.283185307179586 * f / sampleRate;
        const double c = std::cos (w0);
        const double s = std::sin (w0);
        const double A = std::pow (10.0, band.gain / 40.0);
        const double alpha = s / (2.0 * band.q);
        const double r = std::sqrt (A);
        double b0, b1, b2, a0, a1, a2;

        if (band.type == bell)
        {
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * c;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * c;
            a2 = 1.0 - alpha / A;
        }
        else if (band.type == lowShelf)
        {
            b0 = A * ((A + 1.0) - (A - 1.0) * c + 2.0 * r * alpha);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            b2 = A * ((A + 1.0) - (A - 1.0) * c - 2.0 * r * alpha);
            a0 = (A + 1.0) + (A - 1.0) * c + 2.0 * r * alpha;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            a2 = (A + 1.0) + (A - 1.0) * c - 2.0 * r * alpha;
        }
        else
        {
            b0 = A * ((A + 1.0) + (A - 1.0) * c + 2.0 * r * alpha);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            b2 = A * ((A + 1.0) + (A - 1.0) * c - 2.0 * r * alpha);
            a0 = (A + 1.0) - (A - 1.0) * c + 2.0 * r * alpha;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            a2 = (A + 1.0) - (A - 1.0) * c - 2.0 * r * alpha;
        }

        section.b0 = b0 / a0;
        section.b1 = b1 / a0;
        section.b2 = b2 / a0;
        section.a1 = a1 / a0;
        section.a2 = a2 / a0;
    }

    double curveResponseDb (const Curve& curve, double frequencyHz, double sampleRate) noexcept
    {
        const auto zInverse = std::polar (1.0, -6.283185307179586 * frequencyHz / sampleRate);
        double responseDb = curve.preamp;

        for (const auto& band : curve.bands)
        {
            Biquad section;
            designBand (section, band, sampleRate);
            const auto response = (section.b0 + section.b1 * zInverse + section.b2 * zInverse * zInverse)
                                  / (1.0 + section.a1 * zInverse + section.a2 * zInverse * zInverse);
            responseDb += 20.0 * std::log10 (std::max (std::abs (response), 1e-12));
        }

        return responseDb;
    }
} // namespace vigila
