/*
 * Reads an electrode layout from JSON, writes one back as JSON, and words the errors of reading.
 * ReadLayout checks the size, parses the text and walks the tree with ObjectReader; the first
 * broken rule throws a LayoutFailure, whose error ReadLayout returns. When the parse itself fails,
 * ErrorLocator goes over the text again to find the line and column. The tank's sides are read
 * before the electrodes, which are checked against them. Tables pair the enums with their names,
 * and those that are indexed by an enum's value have their order held by static_asserts.
 */
#include "layoutfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layoutgeometry.h"
#include "numbertext.h"

namespace {

// Objects keep the text's order, so that the first unknown key reported is the first
// written.
using Json = nlohmann::ordered_json;

// Searched by name in ReadElectrode and by kind in ElectrodeShapeName, not indexed, so the order
// of the entries does not matter.
constexpr std::array<std::pair<ElectrodeKind, std::string_view>, 4> kShapeNames{{
    {ElectrodeKind::Bar, "bar"},
    {ElectrodeKind::Disc, "disc"},
    {ElectrodeKind::Ring, "ring"},
    {ElectrodeKind::Point, "point"},
}};

// A wall's enum value, its key in the JSON and the layout member it fills, so that reading and
// writing can each loop over the walls.
struct WallName {
    WallSide side;
    std::string_view name;
    Wall ElectrodeLayout::*wall;
};

constexpr std::array<WallName, 4> kWallNames{{
    {WallSide::Top, "top", &ElectrodeLayout::top},
    {WallSide::Right, "right", &ElectrodeLayout::right},
    {WallSide::Bottom, "bottom", &ElectrodeLayout::bottom},
    {WallSide::Left, "left", &ElectrodeLayout::left},
}};
// WallSideName and WallOf index the table by the enum's value, and WriteLayout counts on Top
// coming first for its commas.
static_assert(
    [] {
        for (std::size_t i = 0; i < kWallNames.size(); ++i)
            if (static_cast<std::size_t>(kWallNames[i].side) != i) return false;
        return true;
    }(),
    "the walls in WallSide's order");

// Where the parser stopped, and why: the library's DOM parser gives no position for a
// number beyond a double, its SAX interface does.
class ErrorLocator : public nlohmann::json_sax<Json> {
public:
    std::size_t offset = 0;  // from 0, in bytes
    bool numberOverflow = false;

    // Each event returns true to let the parse run on to the error; the values are dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    // A syntax error's position is the byte that broke the syntax, counted from 1; an
    // overflow's is the end of the number, whose text is the last token.
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const Json::exception& error) override {
        // 406 is the id of the library's out_of_range error for a number that does not fit a
        // double.
        numberOverflow = error.id == 406;
        // Both subtractions are capped at position, as an unsigned difference below 0 would wrap.
        // An overflow reported at position 12 with the token "1e999" starts at offset 7; a syntax
        // error at position 1 is at offset 0.
        offset = numberOverflow ? position - std::min(position, lastToken.size())
                                : position - std::min<std::size_t>(position, 1);
        // Stops the parse, so that the first error's offset is the one kept.
        return false;
    }
};

// Line and column of a byte, from 1; columns count UTF-8 characters, not bytes.
std::pair<int, int> LineAndColumn(std::string_view text, std::size_t offset) {
    // An offset past the end is taken as the end, which places the error just after the last
    // character.
    offset = std::min(offset, text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a character and add no column: behind a two-byte
            // "é" at the start of a line the column is 2, not 3.
            ++column;
        }
    }
    return {line, column};
}

// Sets the fault, place and key alone; a fault that carries more, such as a value or a count, has
// it added by the caller.
LayoutFileError ErrorIn(LayoutFileFault fault, LayoutPlace place, std::string key = {}) {
    LayoutFileError error;
    error.fault = fault;
    error.place = std::move(place);
    error.key = std::move(key);
    return error;
}

// Thrown within the reader only: ReadLayout returns the error it carries.
struct LayoutFailure {
    LayoutFileError error;
};

// Being [[noreturn]], it can end a function that returns a value, as in ReadInsulator, and callers
// need no return after it.
[[noreturn]] void Fail(LayoutFileError error) { throw LayoutFailure{std::move(error)}; }

// An empty key means that the object itself is of the wrong kind, not one of its members; Reason
// and LayoutErrorMessage word the two cases differently.
[[noreturn]] void FailValue(const LayoutPlace& place, std::string key, LayoutValueKind expected) {
    LayoutFileError error = ErrorIn(LayoutFileFault::WrongValue, place, std::move(key));
    error.expected = expected;
    Fail(std::move(error));
}

// `other` is a second number for the message: RingNotHollow puts the outer radius there, and the
// other faults leave it 0.
[[noreturn]] void FailNumber(LayoutFileFault fault, const LayoutPlace& place, std::string key,
                             double value, double other = 0) {
    LayoutFileError error = ErrorIn(fault, place, std::move(key));
    error.value = value;
    error.other = other;
    Fail(std::move(error));
}

// The keys of one JSON object of the layout, read in the schema's order.
class ObjectReader {
public:
    ObjectReader(const Json& object, LayoutPlace place)
        : object_(object), place_(std::move(place)) {
        // Fails before any member is looked for, so the methods below can count on an object.
        if (!object_.is_object()) FailValue(place_, {}, LayoutValueKind::Object);
    }

    // Finds surplus keys only; a missing one is left to Required. The callers run it before they
    // read the members, so a misspelt "raduis" is reported as unknown rather than "radius" as
    // missing.
    void AllowOnly(std::initializer_list<std::string_view> keys) const {
        for (const auto& [key, value] : object_.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Fail(ErrorIn(LayoutFileFault::UnknownKey, place_, key));
        }
    }

    // Null means that the key is absent. A key written with JSON's null still gives a value, which
    // then fails the kind check: "radius": null is an error, not the default radius.
    const Json* Find(std::string_view key) const {
        const auto found = object_.find(key);
        return found == object_.end() ? nullptr : &*found;
    }

    const Json& Required(std::string_view key) const {
        const Json* value = Find(key);
        if (value == nullptr) Fail(ErrorIn(LayoutFileFault::MissingKey, place_, std::string(key)));
        return *value;
    }

    double Number(std::string_view key) const { return NumberOf(Required(key), key); }

    std::optional<double> OptionalNumber(std::string_view key) const {
        const Json* value = Find(key);
        if (value == nullptr) return std::nullopt;
        return NumberOf(*value, key);
    }

    // Takes exactly two numbers, negative ones too. Where an electrode lies is judged as a whole
    // at the end of ReadElectrode.
    LayoutPoint Point(std::string_view key) const {
        const Json& value = Required(key);
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
            !value[1].is_number())
            FailValue(place_, std::string(key), LayoutValueKind::Point);
        return {value[0].get<double>(), value[1].get<double>()};
    }

    // A number, or nothing for the one text `none` stands for.
    std::optional<double> NumberOr(std::string_view key, std::string_view none,
                                   LayoutValueKind expected) const {
        const Json& value = Required(key);
        // Any other text falls through to the number check and fails there as not being
        // `expected`.
        if (value.is_string() && value.get_ref<const std::string&>() == none) return std::nullopt;
        if (!value.is_number()) FailValue(place_, std::string(key), expected);
        const double volts = value.get<double>();
        // The limit itself is allowed, on either side of 0.
        if (std::abs(volts) > kLayoutVoltsLimit)
            FailNumber(LayoutFileFault::VoltsBeyondLimit, place_, std::string(key), volts);
        return volts;
    }

    std::string Text(std::string_view key) const {
        const Json& value = Required(key);
        if (!value.is_string()) FailValue(place_, std::string(key), LayoutValueKind::Text);
        return value.get<std::string>();
    }

    const Json& List(std::string_view key) const {
        // Stands for an absent list, which reads as an empty one; it is static because the caller
        // gets a reference.
        static const Json kNone = Json::array();
        const Json* value = Find(key);
        if (value == nullptr) return kNone;
        if (!value->is_array()) FailValue(place_, std::string(key), LayoutValueKind::List);
        return *value;
    }

private:
    double NumberOf(const Json& value, std::string_view key) const {
        if (!value.is_number()) FailValue(place_, std::string(key), LayoutValueKind::Number);
        return value.get<double>();
    }

    // A reference, not a copy: the parsed JSON must outlive the reader. The place, in contrast, is
    // the reader's own, so a later change to the caller's does not reach its errors.
    const Json& object_;
    LayoutPlace place_;
};

void RequireSize(const LayoutPlace& place, std::string_view name, double size) {
    // The negated form refuses a NaN as well, for which a plain "size < limit" would be false.
    if (!(size >= kLayoutSmallestSize))
        FailNumber(LayoutFileFault::SizeUnderPixel, place, std::string(name), size);
}

// A ring, of an electrode or an insulator: its radii each at least a pixel, the inner one
// below the outer.
RingShape ReadRing(const ObjectReader& object, const LayoutPlace& place) {
    // Entries in braces are evaluated from left to right, so of several faults the centre's is
    // reported first, then the inner radius's, then the outer's.
    RingShape ring{object.Point("centre"), object.Number("inner"), object.Number("outer")};
    RequireSize(place, "inner", ring.inner);
    RequireSize(place, "outer", ring.outer);
    // Equal radii fail too: inner 20 and outer 20 leave no ring.
    if (!(ring.inner < ring.outer))
        FailNumber(LayoutFileFault::RingNotHollow, place, "inner", ring.inner, ring.outer);
    return ring;
}

// Reads the shape's name first, since it decides which other keys are allowed, then the geometry,
// the volts and the position. `number` counts from 1 and serves the messages; `tank` is the layout
// still being read, whose sides must already be set.
Electrode ReadElectrode(const Json& value, std::size_t number, const ElectrodeLayout& tank) {
    LayoutPlace place{LayoutSection::Electrode, number, {}};
    const std::string shape = ObjectReader(value, place).Text("shape");
    const auto named = std::find_if(kShapeNames.begin(), kShapeNames.end(),
                                    [&](const auto& name) { return name.second == shape; });
    // Set before the check of the name, because Reason quotes an unknown shape from place.shape.
    place.shape = shape;
    if (named == kShapeNames.end()) Fail(ErrorIn(LayoutFileFault::UnknownShape, place));
    // A second reader, as the first was given the place without its shape: errors from here on can
    // say "electrode 2 (disc)".
    const ObjectReader object(value, place);

    Electrode electrode;
    electrode.kind = named->first;
    switch (electrode.kind) {
        case ElectrodeKind::Bar: {
            object.AllowOnly({"shape", "from", "to", "width", "volts"});
            BarShape bar{object.Point("from"), object.Point("to"), object.Number("width")};
            RequireSize(place, "width", bar.width);
            // The length is not a key of the file but comes from the two ends, so a bar can fail
            // on a "length" that was never written.
            RequireSize(place, "length", PlainLength(bar.to.x - bar.from.x, bar.to.y - bar.from.y));
            electrode.shape = bar;
            break;
        }
        case ElectrodeKind::Disc: {
            object.AllowOnly({"shape", "centre", "radius", "volts"});
            DiscShape disc{object.Point("centre"), object.Number("radius")};
            RequireSize(place, "radius", disc.radius);
            electrode.shape = disc;
            break;
        }
        case ElectrodeKind::Ring:
            object.AllowOnly({"shape", "centre", "inner", "outer", "volts"});
            electrode.shape = ReadRing(object, place);
            break;
        case ElectrodeKind::Point: {
            object.AllowOnly({"shape", "centre", "radius", "volts"});
            // Of the shapes, only a point may leave out its radius. AppendElectrode leaves out the
            // same default when it writes one.
            DiscShape point{object.Point("centre"),
                            object.OptionalNumber("radius").value_or(kPointElectrodeRadius)};
            RequireSize(place, "radius", point.radius);
            electrode.shape = point;
            break;
        }
    }
    // Read after the geometry, whose faults are therefore reported first. "floating" leaves the
    // volts empty.
    electrode.volts = object.NumberOr("volts", "floating", LayoutValueKind::ElectrodeVolts);
    // Comes last because it needs the finished shape as well as the tank's sides.
    if (ElectrodeOutsideTank(tank, electrode)) Fail(ErrorIn(LayoutFileFault::OutsideTank, place));
    return electrode;
}

// Works as ReadElectrode does, with a reader for the name and another once the shape is known, but
// an insulator has no volts, and a name that matches no branch falls through to the failure at the
// end.
Insulator ReadInsulator(const Json& value, std::size_t number) {
    LayoutPlace place{LayoutSection::Insulator, number, {}};
    const std::string shape = ObjectReader(value, place).Text("shape");
    place.shape = shape;
    const ObjectReader object(value, place);
    if (shape == "disc") {
        object.AllowOnly({"shape", "centre", "radius"});
        DiscShape disc{object.Point("centre"), object.Number("radius")};
        RequireSize(place, "radius", disc.radius);
        return {disc};
    }
    if (shape == "ring") {
        object.AllowOnly({"shape", "centre", "inner", "outer"});
        return {ReadRing(object, place)};
    }
    if (shape == "rectangle") {
        object.AllowOnly({"shape", "from", "to"});
        RectangleShape rectangle{object.Point("from"), object.Point("to")};
        // The absolute values let any two opposite corners be given: from x = 80 to x = 30 is a
        // width of 50.
        RequireSize(place, "width", std::abs(rectangle.to.x - rectangle.from.x));
        RequireSize(place, "height", std::abs(rectangle.to.y - rectangle.from.y));
        return {rectangle};
    }
    Fail(ErrorIn(LayoutFileFault::UnknownShape, place));
}

// Characters of a UTF-8 text, as the column of an error counts them.
std::size_t CharacterCount(std::string_view text) {
    // Counts the bytes that do not continue a character: "cm²" has four bytes and three
    // characters.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TrayUnit ReadUnit(const Json& value) {
    // The number stays 0, as PlaceText writes numbers for electrodes and insulators alone.
    const LayoutPlace place{LayoutSection::Unit, 0, {}};
    const ObjectReader object(value, place);
    object.AllowOnly({"name", "pixels"});
    TrayUnit unit{object.Text("name"), object.Number("pixels")};
    const std::size_t characters = CharacterCount(unit.name);
    // The limit holds for characters, not bytes, and the count goes into the error for its
    // message.
    if (characters == 0 || characters > kLayoutUnitNameLimit) {
        LayoutFileError error = ErrorIn(LayoutFileFault::UnitName, place, "name");
        error.count = characters;
        Fail(std::move(error));
    }
    // 0 is refused and the limit itself allowed.
    if (!(unit.pixels > 0 && unit.pixels <= kLayoutUnitPixelsLimit))
        FailNumber(LayoutFileFault::UnitPixels, place, "pixels", unit.pixels);
    return unit;
}

// `value` must be a number, which ReadLayoutObject has checked. A side written 400.0 is taken as
// 400, while 400.5 fails. The checks must precede the cast, since converting a double that an int
// cannot hold is undefined.
int ReadTankSide(const Json& value, const char* name) {
    const double side = value.get<double>();
    if (!(side >= 1 && side <= kLayoutTankSideLimit && side == std::floor(side)))
        FailNumber(LayoutFileFault::TankSide, {LayoutSection::Tank, 0, {}}, name, side);
    return static_cast<int>(side);
}

// Checks in a fixed order, whatever order the text has: top-level keys, tank, walls, unit,
// electrodes, insulators. A layout with faults in its tank and in an electrode therefore reports
// the tank's.
ElectrodeLayout ReadLayoutObject(const Json& json) {
    const ObjectReader top(json, {});
    top.AllowOnly({"tank", "walls", "unit", "electrodes", "insulators"});

    ElectrodeLayout layout;
    const Json& tank = top.Required("tank");
    if (!tank.is_array() || tank.size() != 2 || !tank[0].is_number() || !tank[1].is_number())
        FailValue({}, "tank", LayoutValueKind::TankSides);
    layout.length = ReadTankSide(tank[0], "length");
    layout.height = ReadTankSide(tank[1], "height");

    const ObjectReader walls(top.Required("walls"), {LayoutSection::Walls, 0, {}});
    walls.AllowOnly({"top", "right", "bottom", "left"});
    // Each wall must be written, as NumberOr goes through Required; "insulating" leaves the wall
    // without a voltage.
    for (const WallName& wall : kWallNames)
        layout.*wall.wall = walls.NumberOr(wall.name, "insulating", LayoutValueKind::WallValue);
    if (const Json* unit = top.Find("unit")) layout.unit = ReadUnit(*unit);

    const Json& electrodes = top.List("electrodes");
    // Checked before the first electrode is read, so a list that is too long fails for its length,
    // not for a fault in an entry.
    if (electrodes.size() > kLayoutElectrodeLimit) {
        LayoutFileError error = ErrorIn(LayoutFileFault::TooManyElectrodes, {});
        error.count = electrodes.size();
        Fail(std::move(error));
    }
    // The size is read before the push, so size() + 1 is the number of the electrode being read, 1
    // for the first.
    for (const Json& electrode : electrodes)
        layout.electrodes.push_back(ReadElectrode(electrode, layout.electrodes.size() + 1, layout));
    for (const Json& insulator : top.List("insulators"))
        layout.insulators.push_back(ReadInsulator(insulator, layout.insulators.size() + 1));
    return layout;
}

// JSON's "-0" is the integer 0: a negative zero is written as a fraction to read back.
void AppendNumber(std::string& text, double value) {
    // value == 0 holds for both zeros; the sign bit tells them apart.
    if (value == 0 && std::signbit(value))
        text += "-0.0";
    else
        AppendShortestText(text, value);
}

void AppendPoint(std::string& text, LayoutPoint point) {
    text += '[';
    AppendNumber(text, point.x);
    text += ", ";
    AppendNumber(text, point.y);
    text += ']';
}

// Begins with a comma, so it suits any key but an object's first; AppendShape writes that one.
void AppendKey(std::string& text, std::string_view key) {
    text += ", \"";
    text += key;
    text += "\": ";
}

// A voltage, or the text that stands for none.
void AppendVolts(std::string& text, const std::optional<double>& volts, std::string_view none) {
    // `none` goes out unescaped, so it must be a plain word, as "floating" and "insulating" are.
    if (volts) {
        AppendNumber(text, *volts);
    } else {
        text += '"';
        text += none;
        text += '"';
    }
}

void AppendDisc(std::string& text, const DiscShape& disc, bool withRadius) {
    AppendKey(text, "centre");
    AppendPoint(text, disc.centre);
    if (withRadius) {
        AppendKey(text, "radius");
        AppendNumber(text, disc.radius);
    }
}

void AppendFromTo(std::string& text, LayoutPoint from, LayoutPoint to) {
    AppendKey(text, "from");
    AppendPoint(text, from);
    AppendKey(text, "to");
    AppendPoint(text, to);
}

// Leaves the object open: AppendElectrode and AppendInsulator add the closing brace after the
// other keys.
void AppendShape(std::string& text, std::string_view shape) {
    text += "{\"shape\": \"";
    text += shape;
    text += '"';
}

void AppendRing(std::string& text, const RingShape& ring) {
    AppendKey(text, "centre");
    AppendPoint(text, ring.centre);
    AppendKey(text, "inner");
    AppendNumber(text, ring.inner);
    AppendKey(text, "outer");
    AppendNumber(text, ring.outer);
}

// The kind and the shape held must agree, as ReadElectrode sets them, with a DiscShape for both
// Disc and Point; otherwise std::get throws.
void AppendElectrode(std::string& text, const Electrode& electrode) {
    AppendShape(text, ElectrodeShapeName(electrode.kind));
    switch (electrode.kind) {
        case ElectrodeKind::Bar: {
            const auto& bar = std::get<BarShape>(electrode.shape);
            AppendFromTo(text, bar.from, bar.to);
            AppendKey(text, "width");
            AppendNumber(text, bar.width);
            break;
        }
        case ElectrodeKind::Disc:
            AppendDisc(text, std::get<DiscShape>(electrode.shape), true);
            break;
        case ElectrodeKind::Ring:
            AppendRing(text, std::get<RingShape>(electrode.shape));
            break;
        case ElectrodeKind::Point: {
            const auto& point = std::get<DiscShape>(electrode.shape);
            // An exact comparison will do, because the reader fills in this very constant. A point
            // of any other radius is written with it.
            AppendDisc(text, point, point.radius != kPointElectrodeRadius);
            break;
        }
    }
    AppendKey(text, "volts");
    AppendVolts(text, electrode.volts, "floating");
    text += '}';
}

// An Insulator carries no kind, so the alternative that its variant holds decides the name. The
// last branch expects a rectangle, and std::get throws on anything else.
void AppendInsulator(std::string& text, const Insulator& insulator) {
    if (const auto* disc = std::get_if<DiscShape>(&insulator.shape)) {
        AppendShape(text, "disc");
        AppendDisc(text, *disc, true);
    } else if (const auto* ring = std::get_if<RingShape>(&insulator.shape)) {
        AppendShape(text, "ring");
        AppendRing(text, *ring);
    } else {
        const auto& rectangle = std::get<RectangleShape>(insulator.shape);
        AppendShape(text, "rectangle");
        AppendFromTo(text, rectangle.from, rectangle.to);
    }
    text += '}';
}

// Begins with the comma that ends the member before it, so a list cannot come first in the object.
// `append` writes one element, without separators.
template <typename Element, typename Append>
void AppendList(std::string& text, std::string_view key, const std::vector<Element>& elements,
                Append append) {
    text += ",\n  \"";
    text += key;
    text += "\": [";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The separator goes in front of each element, which leaves no trailing comma, something
        // JSON does not allow.
        text += i == 0 ? "\n    " : ",\n    ";
        append(text, elements[i]);
    }
    // An empty list is written as [] on the key's own line rather than left out.
    text += elements.empty() ? "]" : "\n  ]";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Each kind's name, which the page's words take as their key, and what the English says.
constexpr std::array<std::pair<LayoutSection, std::string_view>, 6> kSectionNames{{
    {LayoutSection::Layout, "layout"},
    {LayoutSection::Tank, "tank"},
    {LayoutSection::Walls, "walls"},
    {LayoutSection::Unit, "unit"},
    {LayoutSection::Electrode, "electrode"},
    {LayoutSection::Insulator, "insulator"},
}};

struct ValueKindName {
    LayoutValueKind kind;
    std::string_view name;
    std::string_view english;
};

constexpr std::array<ValueKindName, 8> kValueKindNames{{
    {LayoutValueKind::Object, "object", "an object"},
    {LayoutValueKind::List, "list", "a list"},
    {LayoutValueKind::Number, "number", "a number"},
    {LayoutValueKind::Point, "point", "a point [x, y]"},
    {LayoutValueKind::TankSides, "tankSides", "[length, height]"},
    {LayoutValueKind::Text, "text", "a text"},
    {LayoutValueKind::WallValue, "wallValue", "a number or \"insulating\""},
    {LayoutValueKind::ElectrodeVolts, "electrodeVolts", "a number or \"floating\""},
}};

// A name need not match its enumerator: OutOfRange goes out as "numberTooLarge". A new fault needs
// an entry here, at its place in the enum, and a case in Reason.
constexpr std::array<std::pair<LayoutFileFault, std::string_view>, 15> kFaultNames{{
    {LayoutFileFault::Oversized, "oversized"},
    {LayoutFileFault::Syntax, "syntax"},
    {LayoutFileFault::WrongValue, "wrongValue"},
    {LayoutFileFault::OutOfRange, "numberTooLarge"},
    {LayoutFileFault::MissingKey, "missingKey"},
    {LayoutFileFault::UnknownKey, "unknownKey"},
    {LayoutFileFault::UnknownShape, "unknownShape"},
    {LayoutFileFault::TankSide, "tankSide"},
    {LayoutFileFault::SizeUnderPixel, "sizeUnderPixel"},
    {LayoutFileFault::RingNotHollow, "ringNotHollow"},
    {LayoutFileFault::VoltsBeyondLimit, "voltsBeyondLimit"},
    {LayoutFileFault::OutsideTank, "outsideTank"},
    {LayoutFileFault::TooManyElectrodes, "tooManyElectrodes"},
    {LayoutFileFault::UnitName, "unitName"},
    {LayoutFileFault::UnitPixels, "unitPixels"},
}};

// Every kind of the enum in its table, in the enum's order, which the lookups index by.
template <typename Table>
constexpr bool InEnumOrder(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(std::get<0>(table[i])) != i) return false;
    return true;
}
static_assert(InEnumOrder(kSectionNames) && InEnumOrder(kFaultNames));
// These entries are structs, not pairs, so std::get<0> does not work on them and they get a check
// of their own.
static_assert([] {
    for (std::size_t i = 0; i < kValueKindNames.size(); ++i)
        if (static_cast<std::size_t>(kValueKindNames[i].kind) != i) return false;
    return true;
}());

// Gives nothing for the layout as a whole, the bare name for the tank, walls and unit, and
// "electrode 2 (disc)" for a numbered place. LayoutErrorMessage turns the shape off for an unknown
// one, which Reason already quotes.
std::string PlaceText(const LayoutPlace& place, bool withShape = true) {
    if (place.section == LayoutSection::Layout) return {};
    std::string text(LayoutSectionName(place.section));
    if (place.section != LayoutSection::Electrode && place.section != LayoutSection::Insulator)
        return text;
    text += " " + std::to_string(place.number);
    if (withShape && !place.shape.empty()) text += " (" + place.shape + ")";
    return text;
}

std::string ExpectedText(LayoutValueKind kind) {
    return std::string(kValueKindNames[static_cast<std::size_t>(kind)].english);
}

// A limit, a whole number, in all its digits as every face words it ("1000000", not
// "1e+06").
std::string LimitText(double limit) { return std::to_string(static_cast<long long>(limit)); }

// What the error says of its place, without the place itself.
std::string Reason(const LayoutFileError& error) {
    // In this section the keys are wall names, so the message speaks of "the top wall" instead of
    // quoting a key.
    const bool walls = error.place.section == LayoutSection::Walls;
    switch (error.fault) {
        case LayoutFileFault::Oversized:
            // Shifting by 20 bits divides the limit in bytes by 1048576, dropping any remainder.
            return "the layout is over " + std::to_string(kLayoutFileLimit >> 20) + " MiB";
        case LayoutFileFault::Syntax:
            return "JSON syntax error";
        case LayoutFileFault::OutOfRange:
            return "a number too large for a double";
        case LayoutFileFault::WrongValue:
            // Has no subject of its own: LayoutErrorMessage puts the place, or "the layout", in
            // front.
            if (error.key.empty()) return "is not " + ExpectedText(error.expected);
            return Quoted(error.key) + " is not " + ExpectedText(error.expected);
        case LayoutFileFault::MissingKey:
            if (walls) return "the " + error.key + " wall is missing";
            return Quoted(error.key) + " is missing";
        case LayoutFileFault::UnknownKey:
            return (walls ? "unknown wall " : "unknown key ") + Quoted(error.key);
        case LayoutFileFault::UnknownShape:
            return "unknown shape " + Quoted(error.place.shape);
        case LayoutFileFault::TankSide:
            return error.key + " " + ShortestText(error.value) +
                   " is not a whole number from 1 to " + std::to_string(kLayoutTankSideLimit);
        case LayoutFileFault::SizeUnderPixel:
            return error.key + " " + ShortestText(error.value) + " is under " +
                   ShortestText(kLayoutSmallestSize) + " px";
        case LayoutFileFault::RingNotHollow:
            return "inner radius " + ShortestText(error.value) + " is not under outer radius " +
                   ShortestText(error.other);
        case LayoutFileFault::VoltsBeyondLimit:
            return (walls ? "the " + error.key + " wall's volts " : std::string("volts ")) +
                   ShortestText(error.value) + " lie beyond ±" + LimitText(kLayoutVoltsLimit);
        case LayoutFileFault::OutsideTank:
            return "lies wholly outside the tank";
        case LayoutFileFault::TooManyElectrodes:
            return std::to_string(error.count) + " electrodes, more than " +
                   std::to_string(kLayoutElectrodeLimit);
        case LayoutFileFault::UnitName:
            return "name has " + std::to_string(error.count) + " characters, not 1 to " +
                   std::to_string(kLayoutUnitNameLimit);
        case LayoutFileFault::UnitPixels:
            return "pixels " + ShortestText(error.value) + " is not above 0 and up to " +
                   LimitText(kLayoutUnitPixelsLimit);
    }
    // With no default case above, a compiler can warn of a fault left out; this return serves a
    // value outside the enum.
    return {};
}

}  // namespace

// A search, since the order of kShapeNames is not checked; a kind without an entry gives an empty
// name.
std::string_view ElectrodeShapeName(ElectrodeKind kind) {
    for (const auto& [named, name] : kShapeNames)
        if (named == kind) return name;
    return {};
}

// Indexes without a bounds check, so `fault` must be one of the enumerators; the same holds for
// the lookups that follow. The views point to string literals and stay valid for the whole run.
std::string_view LayoutFaultName(LayoutFileFault fault) {
    return kFaultNames[static_cast<std::size_t>(fault)].second;
}

std::string_view LayoutSectionName(LayoutSection section) {
    return kSectionNames[static_cast<std::size_t>(section)].second;
}

std::string_view LayoutValueKindName(LayoutValueKind kind) {
    return kValueKindNames[static_cast<std::size_t>(kind)].name;
}

std::string_view WallSideName(WallSide side) {
    return kWallNames[static_cast<std::size_t>(side)].name;
}

// The result is a pointer to a member, not to a wall: layout.*WallOf(side) reads or sets that wall
// of whichever layout it is applied to.
Wall ElectrodeLayout::*WallOf(WallSide side) {
    return kWallNames[static_cast<std::size_t>(side)].wall;
}

LayoutReading ReadLayout(std::string_view json) {
    // Measured in bytes, and before the parse, so that an oversized text is not parsed at all.
    if (json.size() > kLayoutFileLimit) return ErrorIn(LayoutFileFault::Oversized, {});
    // The null is for the callback left unused, and false turns the parser's exceptions off: a
    // failed parse gives a discarded value instead.
    const Json parsed = Json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        ErrorLocator locator;
        // Runs the same parser over the same text and so meets the same error; the result, a
        // failure, is already known.
        Json::sax_parse(json, &locator);
        LayoutFileError error = ErrorIn(
            locator.numberOverflow ? LayoutFileFault::OutOfRange : LayoutFileFault::Syntax, {});
        // Sets the position that LayoutErrorMessage shows. The faults found after a successful
        // parse are given a place instead.
        std::tie(error.line, error.column) = LineAndColumn(json, locator.offset);
        return error;
    }
    try {
        // Only a LayoutFailure becomes a returned error; other exceptions, such as a failed
        // allocation, pass on to the caller.
        return ReadLayoutObject(parsed);
    } catch (LayoutFailure& failure) {
        return std::move(failure.error);
    }
}

// Pieces the JSON together by hand, so the commas must fit: the tank comes first, and each later
// member brings its own in front. The layout is written as it is, without the reader's checks on
// sizes and limits.
std::string WriteLayout(const ElectrodeLayout& layout) {
    std::string text = "{\n  \"tank\": [";
    AppendNumber(text, layout.length);
    text += ", ";
    AppendNumber(text, layout.height);
    text += "],\n  \"walls\": {";
    for (const WallName& wall : kWallNames) {
        // Top is the table's first entry, so each wall but the first gets a comma before it.
        if (wall.side != WallSide::Top) text += ", ";
        text += '"';
        text += wall.name;
        text += "\": ";
        AppendVolts(text, layout.*wall.wall, "insulating");
    }
    text += '}';
    if (layout.unit) {
        // The name is free text, so it goes through the library's dump, which adds the quotes and
        // escapes those within it. dump throws if the name is not valid UTF-8.
        text += ",\n  \"unit\": {\"name\": " + Json(layout.unit->name).dump() + ", \"pixels\": ";
        AppendNumber(text, layout.unit->pixels);
        text += '}';
    }
    AppendList(text, "electrodes", layout.electrodes, AppendElectrode);
    AppendList(text, "insulators", layout.insulators, AppendInsulator);
    text += "\n}\n";
    return text;
}

// Builds the message from the file name, the position if there is one, the place and the reason,
// as in: tray.json:3:7: JSON syntax error, or: tray.json: electrode 2 (disc): "radius" is missing.
std::string LayoutErrorMessage(const LayoutFileError& error, std::string_view fileName) {
    std::string text(fileName);
    if (error.line > 0)
        text += ":" + std::to_string(error.line) + ":" + std::to_string(error.column);
    text += ": ";
    // True for the reasons that read on from the place as one sentence, such as "electrode 2 (bar)
    // lies wholly outside the tank"; the others follow a colon.
    const bool whole = error.fault == LayoutFileFault::OutsideTank ||
                       (error.fault == LayoutFileFault::WrongValue && error.key.empty());
    const std::string place = PlaceText(error.place, error.fault != LayoutFileFault::UnknownShape);
    if (!place.empty()) text += place + (whole ? " " : ": ");
    // A top-level value that is not an object has neither place nor key to name, and the message
    // becomes "the layout is not an object".
    if (place.empty() && error.fault == LayoutFileFault::WrongValue && error.key.empty())
        text += "the layout ";
    return text + Reason(error);
}
