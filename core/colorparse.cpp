#include "core/colorparse.h"

#include "core/colornames.h"
#include "core/colorspaces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace tintwell::core {

namespace {

bool isCssSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == '-';
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(std::string_view text, std::string_view lowerWord)
{
    return std::ranges::equal(text, lowerWord, {}, asciiLower);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isCssSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCssSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// ---- Hexadecimal ----------------------------------------------------------------------------

int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    const char lower = asciiLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// #RGB, #RGBA, #RRGGBB or #RRGGBBAA without the `#`; the alpha digits must say opaque.
std::optional<Rgb> hexColor(std::string_view digits)
{
    if (!std::ranges::all_of(digits, [](char c) { return hexDigitValue(c) >= 0; }))
        return std::nullopt;
    const std::size_t size = digits.size();
    if (size != 3 && size != 4 && size != 6 && size != 8)
        return std::nullopt;
    const bool doubled = size <= 4;
    const auto component = [&](std::size_t index) {
        if (doubled)
            return hexDigitValue(digits[index]) * 17;
        return hexDigitValue(digits[2 * index]) * 16 + hexDigitValue(digits[2 * index + 1]);
    };
    if ((size == 4 || size == 8) && component(3) != 255)
        return std::nullopt;
    return Rgb { static_cast<std::int16_t>(component(0)), static_cast<std::int16_t>(component(1)),
                 static_cast<std::int16_t>(component(2)) };
}

// ---- The arguments of a colour function ----------------------------------------------------

struct Token
{
    enum class Kind { Number, Percentage, Dimension, None, Comma, Slash };
    Kind kind = Kind::Number;
    double value = 0;
    std::string_view unit; ///< a dimension's unit as written
};

using Kind = Token::Kind;

/// The length of the number at the start of `text` as a style sheet writes one (a sign, digits
/// with at most one point, an exponent), or 0 when none starts there.
std::size_t numberLength(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    bool anyDigit = i > digitsStart;
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        anyDigit = true;
    }
    if (!anyDigit)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

/// An identifier starts with a letter or `_`, or with `-` before one of those or another `-`.
bool identStartsAt(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return false;
    const auto startChar = [](char c) { return isLetter(c) || c == '_'; };
    if (startChar(text[i]))
        return true;
    return text[i] == '-' && i + 1 < text.size() && (startChar(text[i + 1]) || text[i + 1] == '-');
}

/// The tokens between a function's parentheses; nothing when something there is not a number,
/// a percentage, a dimension, `none`, a comma or a slash.
std::optional<std::vector<Token>> tokensOf(std::string_view text)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isCssSpace(c)) {
            ++i;
        } else if (c == ',' || c == '/') {
            tokens.push_back({ c == ',' ? Kind::Comma : Kind::Slash, 0, {} });
            ++i;
        } else if (const std::size_t length = numberLength(text.substr(i)); length > 0) {
            std::string_view digits = text.substr(i, length);
            if (digits.front() == '+')
                digits.remove_prefix(1);
            Token token;
            const auto [end, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), token.value);
            if (error != std::errc() || end != digits.data() + digits.size())
                return std::nullopt;
            i += length;
            if (i < text.size() && text[i] == '%') {
                token.kind = Kind::Percentage;
                ++i;
            } else if (identStartsAt(text, i)) {
                const std::size_t unitStart = i;
                while (i < text.size() && isNameChar(text[i]))
                    ++i;
                token.kind = Kind::Dimension;
                token.unit = text.substr(unitStart, i - unitStart);
            }
            tokens.push_back(token);
        } else if (identStartsAt(text, i)) {
            const std::size_t wordStart = i;
            while (i < text.size() && isNameChar(text[i]))
                ++i;
            if (!sameWord(text.substr(wordStart, i - wordStart), "none"))
                return std::nullopt;
            tokens.push_back({ Kind::None, 0, {} });
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

/// The three channels and the alpha of a colour function, each as it was written.
struct Arguments
{
    std::array<Token, 3> channels;
    std::optional<Token> alpha;
    bool legacy = false; ///< written with commas, as CSS before level 4 did
};

/// `a b c [/ alpha]`, or with commas `a, b, c[, alpha]`, where `none` has no place.
std::optional<Arguments> argumentsOf(const std::vector<Token> &tokens)
{
    const auto isValue = [](const Token &token) {
        return token.kind != Kind::Comma && token.kind != Kind::Slash;
    };
    Arguments arguments;
    const bool legacy =
            std::ranges::any_of(tokens, [](const Token &t) { return t.kind == Kind::Comma; });
    arguments.legacy = legacy;
    if (legacy) {
        if (tokens.size() != 5 && tokens.size() != 7)
            return std::nullopt;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const bool wantsValue = i % 2 == 0;
            if (wantsValue ? !isValue(tokens[i]) || tokens[i].kind == Kind::None
                           : tokens[i].kind != Kind::Comma)
                return std::nullopt;
        }
        arguments.channels = { tokens[0], tokens[2], tokens[4] };
        if (tokens.size() == 7)
            arguments.alpha = tokens[6];
        return arguments;
    }
    if (tokens.size() != 3 && tokens.size() != 5)
        return std::nullopt;
    if (!isValue(tokens[0]) || !isValue(tokens[1]) || !isValue(tokens[2]))
        return std::nullopt;
    arguments.channels = { tokens[0], tokens[1], tokens[2] };
    if (tokens.size() == 5) {
        if (tokens[3].kind != Kind::Slash || !isValue(tokens[4]))
            return std::nullopt;
        arguments.alpha = tokens[4];
    }
    return arguments;
}

/// A number or a percentage, the percentage scaled so that 100% is `hundredPercent`; `none`
/// is 0. Nothing for a dimension.
std::optional<double> amountOf(const Token &token, double hundredPercent)
{
    switch (token.kind) {
    case Kind::Number:
        return token.value;
    case Kind::Percentage:
        return token.value / 100 * hundredPercent;
    case Kind::None:
        return 0.0;
    default:
        return std::nullopt;
    }
}

/// HSL's, HSV's and HWB's percentages as a fraction, 100% being 1: a percentage, a number
/// (meaning percent) or `none` (0).
std::optional<double> percentFractionOf(const Token &token)
{
    if (token.kind == Kind::Number || token.kind == Kind::Percentage)
        return token.value / 100;
    if (token.kind == Kind::None)
        return 0.0;
    return std::nullopt;
}

/// A hue in degrees: a number, an angle in deg, rad, grad or turn, or `none` (0).
std::optional<double> hueOf(const Token &token)
{
    if (token.kind == Kind::Number)
        return token.value;
    if (token.kind == Kind::None)
        return 0.0;
    if (token.kind != Kind::Dimension)
        return std::nullopt;
    if (sameWord(token.unit, "deg"))
        return token.value;
    if (sameWord(token.unit, "rad"))
        return token.value * 180 / std::numbers::pi;
    if (sameWord(token.unit, "grad"))
        return token.value * 0.9;
    if (sameWord(token.unit, "turn"))
        return token.value * 360;
    return std::nullopt;
}

/// Whether the alpha, clamped to 0 to 1 as style sheets clamp it, is fully opaque; no alpha at
/// all is.
bool isOpaque(const std::optional<Token> &alpha)
{
    if (!alpha)
        return true;
    const std::optional<double> value = amountOf(*alpha, 1);
    return value && *value >= 1;
}

std::int16_t roundedChannel(double channel)
{
    return static_cast<std::int16_t>(std::floor(std::clamp(channel, 0.0, 255.0) + 0.5));
}

double oklabDistance(const Oklab &one, const Oklab &other)
{
    return std::hypot(one.L - other.L, one.a - other.a, one.b - other.b);
}

/// The channels clamped to 0 to 255 and rounded, when the colour lies within sRGB or so near
/// it that the clamped colour lies within kGamutTolerance of it.
std::optional<Rgb> inGamut(const RgbExact &channels)
{
    // Written so that a channel that is not a number (from an infinite input) fails too.
    if (!std::ranges::all_of(channels, [](double c) { return std::isfinite(c); }))
        return std::nullopt;
    RgbExact clamped = channels;
    for (double &channel : clamped)
        channel = std::clamp(channel, 0.0, 255.0);
    if (clamped != channels) {
        const Oklab asked = oklabFromXyz(xyzFromRgbExact(channels));
        if (!(oklabDistance(asked, oklabFromXyz(xyzFromRgbExact(clamped))) <= kGamutTolerance))
            return std::nullopt;
    }
    return Rgb { roundedChannel(clamped[0]), roundedChannel(clamped[1]),
                 roundedChannel(clamped[2]) };
}

// ---- The colour functions ------------------------------------------------------------------

std::optional<Rgb> rgbFunction(const Arguments &arguments)
{
    if (arguments.legacy) {
        // The legacy form wants three numbers or three percentages, not a mixture.
        const Kind first = arguments.channels[0].kind;
        if (!std::ranges::all_of(arguments.channels,
                                 [first](const Token &t) { return t.kind == first; }))
            return std::nullopt;
    }
    Rgb colour {};
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const std::optional<double> value = amountOf(arguments.channels[i], 255);
        if (!value || std::isnan(*value))
            return std::nullopt;
        colour[i] = roundedChannel(*value);
    }
    return colour;
}

/// The hue and the two percentages of hsl() and hsv(); the legacy form wants percentages.
struct Cylinder
{
    double hue = 0;
    double saturation = 0;
    double third = 0;
};

std::optional<Cylinder> cylinderOf(const Arguments &arguments)
{
    if (arguments.legacy
        && (arguments.channels[1].kind != Kind::Percentage
            || arguments.channels[2].kind != Kind::Percentage))
        return std::nullopt;
    const std::optional<double> hue = hueOf(arguments.channels[0]);
    const std::optional<double> saturation = percentFractionOf(arguments.channels[1]);
    const std::optional<double> third = percentFractionOf(arguments.channels[2]);
    if (!hue || !saturation || !third)
        return std::nullopt;
    // Only a saturation below 0 is clamped; a lightness or value beyond 0 to 100% leaves sRGB.
    return Cylinder { *hue, std::max(*saturation, 0.0), *third };
}

std::optional<Rgb> hslFunction(const Arguments &arguments)
{
    const std::optional<Cylinder> hsl = cylinderOf(arguments);
    if (!hsl)
        return std::nullopt;
    return inGamut(rgbFromHsl({ hsl->hue, hsl->saturation, hsl->third }));
}

/// Not a style sheet's form, but the one colour pickers write, the program's own among them.
std::optional<Rgb> hsvFunction(const Arguments &arguments)
{
    const std::optional<Cylinder> hsv = cylinderOf(arguments);
    if (!hsv)
        return std::nullopt;
    return inGamut(rgbFromHsv({ hsv->hue, hsv->saturation, hsv->third }));
}

std::optional<Rgb> hwbFunction(const Arguments &arguments)
{
    if (arguments.legacy)
        return std::nullopt;
    const std::optional<double> hue = hueOf(arguments.channels[0]);
    const std::optional<double> white = percentFractionOf(arguments.channels[1]);
    const std::optional<double> black = percentFractionOf(arguments.channels[2]);
    if (!hue || !white || !black)
        return std::nullopt;
    if (*white + *black >= 1) {
        const double grey = *white / (*white + *black) * 255;
        return inGamut({ grey, grey, grey });
    }
    RgbExact channels = rgbFromHsl({ *hue, 1, 0.5 });
    for (double &channel : channels)
        channel = channel * (1 - *white - *black) + *white * 255;
    return inGamut(channels);
}

/// OKLab's and OKLCH's lightness: 0 to 1 or 0% to 100%, clamped to that range.
std::optional<double> oklabLightness(const Token &token)
{
    const std::optional<double> lightness = amountOf(token, 1);
    if (!lightness)
        return std::nullopt;
    return std::clamp(*lightness, 0.0, 1.0);
}

/// OKLab's a and b and OKLCH's chroma take 100% as 0.4.
constexpr double kOklabHundredPercent = 0.4;

std::optional<Rgb> oklabFunction(const Arguments &arguments)
{
    if (arguments.legacy)
        return std::nullopt;
    const std::optional<double> lightness = oklabLightness(arguments.channels[0]);
    const std::optional<double> a = amountOf(arguments.channels[1], kOklabHundredPercent);
    const std::optional<double> b = amountOf(arguments.channels[2], kOklabHundredPercent);
    if (!lightness || !a || !b)
        return std::nullopt;
    return inGamut(rgbFromXyz(xyzFromOklab({ *lightness, *a, *b })));
}

std::optional<Rgb> oklchFunction(const Arguments &arguments)
{
    if (arguments.legacy)
        return std::nullopt;
    const std::optional<double> lightness = oklabLightness(arguments.channels[0]);
    const std::optional<double> chroma = amountOf(arguments.channels[1], kOklabHundredPercent);
    const std::optional<double> hue = hueOf(arguments.channels[2]);
    if (!lightness || !chroma || !hue)
        return std::nullopt;
    return inGamut(rgbFromOklch({ *lightness, std::max(*chroma, 0.0), *hue }));
}

/// `name(arguments)` with nothing after the closing parenthesis.
std::optional<Rgb> functionColor(std::string_view text)
{
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || text.back() != ')')
        return std::nullopt;
    const std::string_view name = text.substr(0, open);
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    if (inside.find_first_of("()") != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::vector<Token>> tokens = tokensOf(inside);
    if (!tokens)
        return std::nullopt;
    const std::optional<Arguments> arguments = argumentsOf(*tokens);
    if (!arguments || !isOpaque(arguments->alpha))
        return std::nullopt;
    if (sameWord(name, "rgb") || sameWord(name, "rgba"))
        return rgbFunction(*arguments);
    if (sameWord(name, "hsl") || sameWord(name, "hsla"))
        return hslFunction(*arguments);
    if (sameWord(name, "hsv") || sameWord(name, "hsva"))
        return hsvFunction(*arguments);
    if (sameWord(name, "hwb"))
        return hwbFunction(*arguments);
    if (sameWord(name, "oklab"))
        return oklabFunction(*arguments);
    if (sameWord(name, "oklch"))
        return oklchFunction(*arguments);
    return std::nullopt;
}

} // namespace

std::optional<Rgb> parseColor(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#')
        return hexColor(text.substr(1));
    if (text.size() == 6) {
        if (const std::optional<Rgb> bare = hexColor(text))
            return bare;
    }
    if (text.find('(') != std::string_view::npos)
        return functionColor(text);
    return colorNamed(text);
}

} // namespace tintwell::core
