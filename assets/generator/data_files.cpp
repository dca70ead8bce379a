// Data files: the computer players' names and the two particle effects, as XML property lists.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets.h"

namespace art {

namespace {

// First names for the computer seats, at most 9 letters so they fit the name plates.
// Keys 1..100 and 101..200 are drawn for different seats' looks, so both halves mix
// women's and men's names.
const char* const kNames[200] = {
    "Aarav",     "Priya",   "Rohan",  "Ananya",  "Kabir",   "Meera",   "Arjun",   "Diya",
    "Vihaan",    "Isha",    "Aditya", "Kavya",   "Nikhil",  "Sanya",   "Rahul",   "Pooja",
    "Farhan",    "Ayesha",  "Imran",  "Zara",    "Kiran",   "Nisha",   "Varun",   "Tara",
    "Siddharth", "Riya",    "Manav",  "Anika",   "Dev",     "Lakshmi", "Harish",  "Neha",
    "Omar",      "Sana",    "Vikram", "Divya",   "Yusuf",   "Mahira",  "Ravi",    "Shreya",
    "Tanvir",    "Nusrat",  "Kunal",  "Aditi",   "Faisal",  "Hina",    "Pranav",  "Jaya",
    "Suresh",    "Geeta",   "Asif",   "Rukhsar", "Mohan",   "Sunita",  "Bilal",   "Farah",
    "Arnav",     "Ira",     "Gopal",  "Radha",   "Naveen",  "Swati",   "Sameer",  "Leela",
    "Ishaan",    "Aarohi",  "Dhruv",  "Mira",    "Karan",   "Nandini", "Hamza",   "Alina",
    "Ajay",      "Bina",    "Sahil",  "Chandni", "Rizwan",  "Mehak",   "Tejas",   "Kriti",
    "Anwar",     "Shabnam", "Yash",   "Pallavi", "Zubair",  "Noor",    "Deepak",  "Rekha",
    "Arif",      "Shazia",  "Ritesh", "Madhu",   "Qasim",   "Rabia",   "Vivek",   "Usha",
    "Nadeem",    "Tanya",   "Jatin",  "Komal",   "Shiva",   "Anjali",  "Ahmed",   "Fatima",
    "Rajesh",    "Seema",   "Danish", "Sadia",   "Ashok",   "Mala",    "Parth",   "Trisha",
    "Salman",    "Amna",    "Girish", "Kajal",   "Nitin",   "Payal",   "Junaid",  "Iqra",
    "Mukesh",    "Savita",  "Rehan",  "Bushra",  "Anil",    "Poonam",  "Tariq",   "Nazia",
    "Sunil",     "Veena",   "Kamran", "Saima",   "Amit",    "Shalini", "Adnan",   "Mariam",
    "Hitesh",    "Lata",    "Shoaib", "Afreen",  "Manoj",   "Renu",    "Waqar",   "Sobia",
    "Chetan",    "Archana", "Irfan",  "Hira",    "Prakash", "Smita",   "Sohail",  "Rubina",
    "Abhay",     "Nirmala", "Fahad",  "Lubna",   "Rakesh",  "Sapna",   "Shahid",  "Uzma",
    "Vinay",     "Alka",    "Nabeel", "Rida",    "Dinesh",  "Kamala",  "Zeeshan", "Sidra",
    "Hemant",    "Jyoti",   "Arshad", "Tahira",  "Lalit",   "Bhavna",  "Kashif",  "Sumaira",
    "Pawan",     "Indira",  "Owais",  "Maham",   "Sanjay",  "Vandana", "Babar",   "Anum",
    "Tushar",    "Mansi",   "Raza",   "Kinza",   "Umesh",   "Gauri",   "Aamir",   "Samina",
    "Keshav",    "Roshni",  "Jamil",  "Shirin",  "Naresh",  "Vidya",   "Saqib",   "Mehwish",
};

// Works through the input once and never rescans its own output, so an ampersand it has just
// written isn't escaped again. Quotes pass through unchanged, which is fine for text between tags
// but would not do for an attribute value.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char ch : s) {
        if (ch == '&')
            o += "&amp;";
        else if (ch == '<')
            o += "&lt;";
        else if (ch == '>')
            o += "&gt;";
        else
            o += ch;
    }
    return o;
}

// Opens the plist and dict elements and leaves both open. Whoever starts with this text must
// append the two closing tags, as plistOf and the name writer do.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n";

// Binary mode keeps each line end a single newline on every platform. A path that cannot be opened
// puts the stream in a failed state, the insertion then does nothing, and the result is false.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

// One particle effect; every key the particle system reads is written.
struct Emitter {
    // A file name, not a path; it goes into the property list as the texture string.
    std::string texture;
    // Written as an integer element, unlike the other numbers, which become reals.
    int maxParticles;
    // The two effects below fill this struct by position, so the order of the members is part of
    // their meaning. In the coins, 60, 0.6, 90, 0.8, 0.2 are maxParticles, duration, emissionRate,
    // lifespan and lifespanVariance. Swapping two doubles here still compiles but silently gives
    // both effects other values.
    double duration, emissionRate, lifespan, lifespanVariance, angle, angleVariance, speed,
        speedVariance, gravityX, gravityY, positionVarianceX, positionVarianceY, startSize,
        startSizeVariance, endSize, endSizeVariance;
    // Four numbers each, written out in array order. Both effects start with the fourth at 1 and
    // end with it at 0, with no variance on it.
    double startColor[4], startColorVariance[4], endColor[4], endColorVariance[4];
    double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance,
        radialAcceleration, tangentialAcceleration;
    // The last member, so the last value in each initialiser; false for the coins and true for the
    // stars.
    bool blendAdditive;
};

// Turns one emitter into the full text of a property list. Nothing walks over the struct, so a new
// member reaches the file only when a line for it is added here. The key strings are what the
// reader of the file looks up; renaming a member is harmless, changing its string is not.
std::string plistOf(const Emitter& e) {
    std::string s = kHeader;
    // Shared by both helpers, and emptied into the result after each use. The longest entry has 34
    // fixed characters, a key of 22 (tangentialAcceleration) and at most 13 for the number, 69 in
    // all; snprintf would cut off anything beyond the buffer.
    char buf[128];
    auto real = [&](const char* k, double v) {
        // The %g format keeps six significant digits and drops trailing zeros, so 0.6 is written
        // as 0.6 and 90.0 as 90.
        std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <real>%g</real>\n", k, v);
        s += buf;
    };
    // Expects a pointer to at least four doubles: the array's length is lost in the call and the
    // loop always reads four.
    auto colour = [&](const char* k, const double* c) {
        s += std::string("    <key>") + k + "</key>\n    <array>\n";
        for (int i = 0; i < 4; ++i) {
            std::snprintf(buf, sizeof buf, "        <real>%g</real>\n", c[i]);
            s += buf;
        }
        s += "    </array>\n";
    };
    // The texture is the one free text in the file, hence the escaping; the keys are plain
    // literals.
    s += "    <key>texture</key>\n    <string>" + xmlEscape(e.texture) + "</string>\n";
    s += "    <key>maxParticles</key>\n    <integer>" + std::to_string(e.maxParticles) +
         "</integer>\n";
    real("duration", e.duration);
    real("emissionRate", e.emissionRate);
    real("lifespan", e.lifespan);
    real("lifespanVariance", e.lifespanVariance);
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    real("speed", e.speed);
    real("speedVariance", e.speedVariance);
    real("gravityX", e.gravityX);
    real("gravityY", e.gravityY);
    real("positionVarianceX", e.positionVarianceX);
    real("positionVarianceY", e.positionVarianceY);
    real("startSize", e.startSize);
    real("startSizeVariance", e.startSizeVariance);
    real("endSize", e.endSize);
    real("endSizeVariance", e.endSizeVariance);
    colour("startColor", e.startColor);
    colour("startColorVariance", e.startColorVariance);
    colour("endColor", e.endColor);
    colour("endColorVariance", e.endColorVariance);
    real("rotationStart", e.rotationStart);
    real("rotationStartVariance", e.rotationStartVariance);
    real("rotationEnd", e.rotationEnd);
    real("rotationEndVariance", e.rotationEndVariance);
    real("radialAcceleration", e.radialAcceleration);
    real("tangentialAcceleration", e.tangentialAcceleration);
    // A plist boolean is an empty element whose name is the value, so it cannot go through the
    // real helper. The std::string comes first because two character pointers cannot be added.
    s += std::string("    <key>blendAdditive</key>\n    ") +
         (e.blendAdditive ? "<true/>" : "<false/>") + "\n";
    s += "</dict>\n</plist>\n";
    return s;
}

}  // namespace

// Adds entries to the same list that picture() fills, with 0 for width and height as these files
// have no size in pixels. Nothing is written here: each entry carries a function that makes its
// file when it is called with a path.
void addDataFiles(Assets& out) {
    out.push_back({"Names.plist", 0, 0, "computer players' names under keys 1 to 200",
                   [](const std::string& path) {
                       std::string s = kHeader;
                       // Keys start at 1 while the array starts at 0, so the first name gets key 1
                       // and the last, at index 199, key 200. The table must stay full: a missing
                       // entry would be a null pointer, from which xmlEscape's string cannot be
                       // built.
                       for (int i = 0; i < 200; ++i)
                           s += "    <key>" + std::to_string(i + 1) + "</key>\n    <string>" +
                                xmlEscape(kNames[i]) + "</string>\n";
                       s += "</dict>\n</plist>\n";
                       return writeText(path, s);
                   }});

    // Coins thrown into the pot: a short burst that the table moves onto the bet panel.
    Emitter coins{"Coin_Particle.png",
                  60,
                  0.6,
                  90,
                  0.8,
                  0.2,
                  90,
                  180,
                  260,
                  90,
                  0,
                  -250,
                  30,
                  30,
                  44,
                  10,
                  22,
                  6,
                  {1, 1, 1, 1},
                  {0, 0, 0, 0},
                  {1, 1, 1, 0},
                  {0, 0, 0, 0},
                  0,
                  180,
                  360,
                  180,
                  0,
                  0,
                  false};
    // The emitter is captured by copy, because the local variable is gone once addDataFiles
    // returns and the function may run later.
    out.push_back({"Coin_Particle.plist", 0, 0, "particles: coins collected into the pot",
                   [coins](const std::string& path) { return writeText(path, plistOf(coins)); }});

    // Celebration on the result screen: coloured stars shot upwards that fall and fade.
    Emitter party{"CompToolStar.png",
                  260,
                  2.0,
                  130,
                  2.0,
                  0.6,
                  90,
                  55,
                  700,
                  220,
                  0,
                  -520,
                  420,
                  20,
                  42,
                  16,
                  14,
                  6,
                  {1, 0.8, 0.35, 1},
                  {0, 0.2, 0.65, 0},
                  {1, 1, 1, 0},
                  {0, 0, 0, 0},
                  0,
                  180,
                  360,
                  180,
                  0,
                  0,
                  true};
    // Here the rate times the duration, 130 x 2.0, comes to exactly maxParticles, 260; for the
    // coins 90 x 0.6 = 54 stays below their 60. Keep the three in step when changing one.
    out.push_back({"CompToolPar.plist", 0, 0, "particles: stars bursting over the result",
                   [party](const std::string& path) { return writeText(path, plistOf(party)); }});
}

}  // namespace art
