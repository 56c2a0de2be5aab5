#include "figurejson.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <set>
#include <sstream>

#include "equipotentials.h"
#include "figurelines.h"
#include "linechecks.h"

namespace {

using boost::property_tree::ptree;

// The reader keeps every value as its text: a number must read back to the same double.
void ExpectNumber(const ptree& node, double value, const std::string& where) {
    const std::string text = node.get_value<std::string>();
    EXPECT_EQ(std::stod(text), value) << where << ": " << text;
}

void ExpectPoint(const ptree& node, FigurePoint point, const std::string& where) {
    ASSERT_EQ(node.size(), 2u) << where;
    ExpectNumber(node.begin()->second, point.x, where + ".x");
    ExpectNumber(std::next(node.begin())->second, point.y, where + ".y");
}

void ExpectColor(const ptree& node, const std::optional<FigureColor>& color,
                 const std::string& where) {
    EXPECT_EQ(
        node.get_value<std::string>(),
        color ? fmt::format("#{:02x}{:02x}{:02x}", color->red, color->green, color->blue) : "null")
        << where;
}

std::vector<std::uint8_t> FromBase64(std::string text) {
    using namespace boost::archive::iterators;
    while (!text.empty() && text.back() == '=') text.pop_back();
    using Decoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;
    std::vector<std::uint8_t> bytes(Decoder(text.cbegin()), Decoder(text.cend()));
    return bytes;
}

void ExpectShape(const ptree& node, const FigurePath& path, const std::string& where) {
    const ptree& json = node.get_child("path");
    const ptree& points = json.get_child("points");
    ASSERT_EQ(points.size(), path.points.size()) << where;
    std::size_t i = 0;
    for (const auto& [key, point] : points) ExpectPoint(point, path.points[i++], where);
    EXPECT_EQ(json.get<std::string>("closed"), path.closed ? "true" : "false") << where;
    ExpectColor(json.get_child("fill"), path.fill, where + ".fill");
    ExpectColor(json.get_child("stroke"), path.stroke, where + ".stroke");
    ExpectNumber(json.get_child("strokeWidth"), path.strokeWidth, where);
}

void ExpectShape(const ptree& node, const FigureCircle& circle, const std::string& where) {
    const ptree& json = node.get_child("circle");
    ExpectPoint(json.get_child("centre"), circle.centre, where);
    ExpectNumber(json.get_child("radius"), circle.radius, where);
    ExpectColor(json.get_child("fill"), circle.fill, where + ".fill");
    ExpectColor(json.get_child("stroke"), circle.stroke, where + ".stroke");
    ExpectNumber(json.get_child("strokeWidth"), circle.strokeWidth, where);
}

void ExpectShape(const ptree& node, const FigureText& text, const std::string& where) {
    const ptree& json = node.get_child("text");
    EXPECT_EQ(json.get<std::string>("text"), text.text) << where;
    ExpectPoint(json.get_child("at"), text.at, where);
    const char* anchors[] = {"start", "middle", "end"};
    EXPECT_EQ(json.get<std::string>("anchor"), anchors[static_cast<int>(text.anchor)]) << where;
    ExpectNumber(json.get_child("size"), text.size, where);
    ExpectNumber(json.get_child("width"), text.width, where);
    ExpectColor(json.get_child("color"), text.color, where + ".color");
}

// A figure with every kind of item, measured points included, and a text that needs
// escaping, read back by another reader: it carries the description whole.
TEST(FigureJson, CarriesTheDescriptionWhole) {
    const TTankInput input{120, 80, 100, -30, 55, 100, 100};
    const SweptTank& tank = Swept(input);
    const std::vector<TankLine> lines =
        TraceFigureLines(tank.series, tank.grid, BandEdges(input), 12);
    FigureDescription figure = DescribeFigure({tank.series,
                                               tank.grid,
                                               lines,
                                               input.VMax,
                                               EnglishFigureWords(),
                                               {{10, 10, 0.5}, {60, 40, -1.25}, {100, 70, 3}},
                                               2},
                                              FigurePage::Paper);
    FigureText escaped;
    escaped.text = "\"quoted\" \\ tab\t bell\x07 1/3 \xc2\xb5V \xe2\x88\x92";
    escaped.at = {0.1, 1e-7};
    escaped.size = 9;
    escaped.width = 1.0 / 3;
    escaped.color = {1, 2, 254};
    figure.items.push_back({FigurePart::Caption, escaped});

    std::istringstream text(FigureJson(figure));
    ptree json;
    ASSERT_NO_THROW(boost::property_tree::read_json(text, json));

    EXPECT_EQ(json.get<std::string>("font"), "DejaVu Sans");
    ExpectNumber(json.get_child("width"), figure.width, "width");
    ExpectNumber(json.get_child("height"), figure.height, "height");
    const ptree& bands = json.get_child("bands");
    EXPECT_EQ(bands.get<int>("columns"), figure.bands.columns);
    EXPECT_EQ(bands.get<int>("rows"), figure.bands.rows);
    ExpectNumber(bands.get_child("x"), figure.bands.x, "bands.x");
    ExpectNumber(bands.get_child("y"), figure.bands.y, "bands.y");
    ExpectNumber(bands.get_child("width"), figure.bands.width, "bands.width");
    ExpectNumber(bands.get_child("height"), figure.bands.height, "bands.height");
    EXPECT_EQ(FromBase64(bands.get<std::string>("rgb")), figure.bands.rgb);
    EXPECT_EQ(json.get<int>("equipotentials"), figure.equipotentials);
    EXPECT_EQ(json.get<int>("fieldLines"), figure.fieldLines);
    EXPECT_EQ(json.get<int>("unlabelledLevels"), figure.unlabelledLevels);

    const ptree& items = json.get_child("items");
    ASSERT_EQ(items.size(), figure.items.size());
    const char* parts[] = {"equipotential",   "field-line",  "arrow",  "label",
                           "plate",           "plate-label", "legend", "caption",
                           "measurement",     "scale-bar",   "wall",   "electrode",
                           "electrode-label", "insulator"};
    std::set<std::string> shapesSeen;
    std::size_t i = 0;
    for (const auto& [key, node] : items) {
        const FigureItem& item = figure.items[i];
        const std::string where = "item " + std::to_string(i++);
        EXPECT_EQ(node.get<std::string>("part"), parts[static_cast<int>(item.part)]) << where;
        EXPECT_EQ(node.size(), 2u) << where;  // its part and one shape
        std::visit([&](const auto& shape) { ExpectShape(node, shape, where); }, item.shape);
        shapesSeen.insert(std::next(node.begin())->first);
    }
    EXPECT_EQ(shapesSeen, (std::set<std::string>{"path", "circle", "text"}));
}

// JSON has no text for a number that is not finite.
TEST(FigureJson, NumbersThatAreNotFiniteAreNull) {
    FigureDescription figure;
    figure.width = NAN;
    figure.height = INFINITY;
    std::istringstream text(FigureJson(figure));
    ptree json;
    ASSERT_NO_THROW(boost::property_tree::read_json(text, json));
    EXPECT_EQ(json.get<std::string>("width"), "null");
    EXPECT_EQ(json.get<std::string>("height"), "null");
    EXPECT_EQ(json.get<std::string>("bands.rgb"), "");
}

}  // namespace
