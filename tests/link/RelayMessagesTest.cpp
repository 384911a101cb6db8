/*
 * Checks the relay's text helpers: the fixed-width test message and its parsing, the port box
 * rule, the datagram marker, hex encoding for relay requests and replies, the server's poll delay
 * and relay URLs. It also checks the end of an answer, record pieces and tag requests, the mode a
 * number selects, escaped display text, the client's swapped port boxes, the port sweep, the link
 * watch and a colour constant. Times go in as plain milliseconds, so no clock is involved.
 */
#include "link/RelayMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/Frame.h"

namespace orv {
namespace {

TEST(RelayMessages, TestMessageLayoutHasFixedFields) {
  // The substr positions count from 0 and the comments' characters from 1. Ports are padded to
  // five characters, the local address to twenty, and the remote address takes the rest.
  const std::string m = testMessage(1001, 1002, "pc-lab01", "server.example");
  EXPECT_EQ(m.substr(0, 7), "TESTOUT");
  EXPECT_EQ(m.substr(7, 5), "1001 ");                              // characters 8 to 12
  EXPECT_EQ(m.substr(12, 5), "1002 ");                             // characters 13 to 17
  EXPECT_EQ(m.substr(17, 20), "pc-lab01" + std::string(12, ' '));  // characters 18 to 37
  EXPECT_EQ(m.substr(37), "server.example");                       // from character 38
}

TEST(RelayMessages, TestMessageReadsBackWithoutBlanks) {
  const auto parsed = parseTestMessage(testMessage(1001, 1002, "pc-lab01", "server.example"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->outputPort, 1001);
  EXPECT_EQ(parsed->inputPort, 1002);
  EXPECT_EQ(parsed->localAddress, "pc-lab01");
  EXPECT_EQ(parsed->remoteAddress, "server.example");
  // Neither kTestIn nor a module frame parses as a test message.
  EXPECT_FALSE(parseTestMessage(kTestIn));
  EXPECT_FALSE(parseTestMessage("\x01y2012345\x02\x17\x03"));
}

TEST(RelayMessages, LongAddressIsCutToItsField) {
  const std::string m = testMessage(7, 8, std::string(25, 'a'), "r");
  // The 25-character local address is cut to its 20-character field, so the message is 37 fixed
  // characters plus the one-character remote address.
  EXPECT_EQ(m.size(), 37u + 1u);
  EXPECT_EQ(parseTestMessage(m)->localAddress, std::string(20, 'a'));
}

TEST(RelayMessages, PortBoxKeepsOnlyPortsUpTo4000) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"5000", "1001"}, {"0", "1001"}, {"abc", "1001"},  {"", "1001"},
               {"4000", "4000"}, {"1", "1"},    {"4001", "1001"}, {"12a", "1001"}};
  // Anything that is not a whole number from 1 to 4000 becomes 1001, a number with a trailing
  // letter included.
  for (const auto& c : cases) EXPECT_EQ(normalisedPortText(c.typed), c.kept) << c.typed;
}

TEST(RelayMessages, DatagramCarriesTheMarkerInFront) {
  const std::string frame = std::string("\x01y2012345\x02\x17\x03");
  // The datagram is the 0xFF marker followed by the frame; payloadOf strips the marker and gives
  // nothing for an empty datagram.
  const std::string d = datagramOf(frame);
  EXPECT_EQ(d.size(), frame.size() + 1);
  EXPECT_EQ(d[0], '\xFF');
  EXPECT_EQ(payloadOf(d), frame);
  EXPECT_EQ(payloadOf(""), "");
}

TEST(RelayMessages, HexTextsUseTwoUpperCaseDigits) {
  EXPECT_EQ(hexText("AB"), "4142");
  EXPECT_EQ(postPath(kPostRequestScript, "AB"), "i.php?i=_4142");
  // Every byte becomes two upper-case hex digits. Decoding accepts lower case too and restores all
  // 256 byte values.
  EXPECT_EQ(hexText(std::string("\x00\xFF\x1b", 3)), "00FF1B");
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(fromHexText(hexText(every)), every);
  EXPECT_EQ(fromHexText("4a4B"), "JK");
  // In "41ZZ425" only the pairs 41 and 42 are decoded.
  EXPECT_EQ(fromHexText("41ZZ425"), "AB");  // a bad pair and a trailing digit are skipped
}

TEST(RelayMessages, RelayReplySkipsItsFirstCharacter) {
  // The first character is dropped before hex decoding, so an empty or one-character reply gives
  // nothing.
  EXPECT_EQ(decodeRelayReply(""), "");
  EXPECT_EQ(decodeRelayReply("_"), "");
  EXPECT_EQ(decodeRelayReply("_4142"), "AB");
}

TEST(RelayMessages, ServerPollsFasterRightAfterAnAnswer) {
  const struct {
    std::int64_t since;
    int delay;
  } cases[] = {{0, 100},      {9999, 100},    {10000, 1100}, {29999, 1100},
               {30000, 5100}, {600000, 5100}, {-1, 5100}};
  for (const auto& c : cases) EXPECT_EQ(serverPollDelayMs(c.since), c.delay) << c.since;
}

TEST(RelayMessages, RelayAddressKeepsSecretFolderAndToken) {
  const struct {
    const char* url;
    const char* script;
    const char* address;
  } cases[] = {
      {"http://host/relay", "i.txt", "http://host/relay/i.txt"},
      {"http://host/relay/", "i.txt", "http://host/relay/i.txt"},
      {"https://host/k3y/?t=abc", "i.php?i=_41", "https://host/k3y/i.php?i=_41&t=abc"},
      {"https://host/k3y?t=abc", "xi.php", "https://host/k3y/xi.php?t=abc"},
  };
  // The script is joined to the folder with one slash. A query in the URL, such as a token, moves
  // after the script, joined with & when the script has a query of its own.
  for (const auto& c : cases) EXPECT_EQ(relayAddress(c.url, c.script), c.address) << c.url;
}

TEST(RelayMessages, CollectionEndsWithEtbEtx) {
  // Only ETB followed by ETX at the very end closes an answer.
  EXPECT_TRUE(endsAnswer(std::string("\x01y2\x17\x03")));
  EXPECT_FALSE(endsAnswer(std::string("\x01y2\x03")));
  EXPECT_FALSE(endsAnswer(""));
}

TEST(RelayMessages, TagPieceOneIsCharacters1001To2000) {
  std::string record;
  for (int i = 0; i < 2500; ++i) record += static_cast<char>('a' + i % 26);
  // Each piece is 1000 characters of the record behind "TAG". Piece n starts at n × 1000, the last
  // piece is shorter, and a piece past the end is empty.
  EXPECT_EQ(tagAnswer(record, 0), "TAG" + record.substr(0, 1000));
  EXPECT_EQ(tagAnswer(record, 1), "TAG" + record.substr(1000, 1000));
  EXPECT_EQ(tagAnswer(record, 2), "TAG" + record.substr(2000));  // the last piece is shorter
  EXPECT_EQ(tagAnswer(record, 3), "TAG");
}

TEST(RelayMessages, TagRequestNamesPieceAndSerial) {
  const auto t = parseTagRequest("TAG01,12345");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->piece, 1);
  EXPECT_EQ(t->serial, "12345");
  // The piece number must have two digits.
  EXPECT_FALSE(parseTagRequest("TAG1,12345"));
  EXPECT_FALSE(parseTagRequest("\x01y2012345\x02\x17\x03"));
}

TEST(RelayMessages, KlientaSetsModesBelowFourOnly) {
  // 0, 1 and 2 choose serial, datagram and HTTP; 4 and 9 keep the current mode.
  EXPECT_EQ(klientaMode(1, TransportMode::Serial), TransportMode::Datagram);
  EXPECT_EQ(klientaMode(2, TransportMode::Serial), TransportMode::Http);
  EXPECT_EQ(klientaMode(0, TransportMode::Http), TransportMode::Serial);
  EXPECT_EQ(klientaMode(9, TransportMode::Http), TransportMode::Http);  // URL only
  EXPECT_EQ(klientaMode(4, TransportMode::Datagram), TransportMode::Datagram);
}

TEST(RelayMessages, NetworkTextsAreShownEscaped) {
  // Printable characters stay as they are. STX is shown by name, while ESC and newline become hex
  // in angle brackets.
  EXPECT_EQ(escapedNetworkText(std::string("A\x1b[2J\x02\n", 7)), "A<x1B>[2J<STX><x0A>");
}

TEST(RelayMessages, RequestPostCarriesItsSequenceAfterTheText) {
  EXPECT_EQ(requestPath("AB", ""), "i.php?i=_4142");
  // A non-empty sequence follows the hex text as &n=.
  EXPECT_EQ(requestPath("AB", "7f3a-12"), "i.php?i=_4142&n=7f3a-12");
  // A token of the relay's URL follows the sequence.
  EXPECT_EQ(relayAddress("https://host/k3y/?key=s", requestPath("A", "1-2")),
            "https://host/k3y/i.php?i=_41&n=1-2&key=s");
}

TEST(RemoteBoxes, ClientShowsTheStoredPortsSwappedAndStoresThemBack) {
  const StoredPorts stored{"1001", "1002"};  // server's output, server's input
  // The client's boxes show the two stored ports swapped, and storing them back undoes the swap.
  EXPECT_EQ(portBoxesFor(stored, false), (PortBoxes{"1001", "1002"}));
  EXPECT_EQ(portBoxesFor(stored, true), (PortBoxes{"1002", "1001"}));
  for (const bool client : {false, true}) {
    const StoredPorts back = storedPortsFrom(portBoxesFor(stored, client), client);
    EXPECT_EQ(back.serverOutput, "1001") << client;
    EXPECT_EQ(back.serverInput, "1002") << client;
  }
  // Boxes are normalised on the way into the store.
  const StoredPorts typed = storedPortsFrom({"5000", "77"}, true);
  // The client's first box is stored as the server's input and normalised, so 5000 becomes 1001
  // there; 77 from the second box becomes the server's output.
  EXPECT_EQ(typed.serverOutput, "77");
  EXPECT_EQ(typed.serverInput, "1001");
}

TEST(RemoteBoxes, TestMessageFillsTheServersBoxesCrosswise) {
  const struct {
    std::string message;
    TestMessageBoxes boxes;
  } cases[] = {
      {testMessage(1001, 1002, "pc-lab01", "server.example"),
       {"1002", "1001", "pc-lab01", "server.example"}},
      {testMessage(3999, 12, "10.0.0.7", ""), {"12", "3999", "10.0.0.7", ""}},
      // A port the boxes cannot hold becomes the default one.
      {testMessage(5000, 0, "a", "b"), {"1001", "1001", "a", "b"}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseTestMessage(c.message);
    ASSERT_TRUE(parsed) << c.message;
    // The output box takes the message's input port and the input box its output port, each
    // normalised, so 5000 and 0 both become 1001.
    const TestMessageBoxes b = boxesFromTestMessage(*parsed);
    EXPECT_EQ(b.output, c.boxes.output) << c.message;
    EXPECT_EQ(b.input, c.boxes.input) << c.message;
    EXPECT_EQ(b.remote, c.boxes.remote) << c.message;
    EXPECT_EQ(b.local, c.boxes.local) << c.message;
  }
}

TEST(RemoteBoxes, PortSweepTriesEveryPortFrom0To4000OnceAndKeepsTheNotedPorts) {
  // The sweep yields 0 to 4000 in order, each once, then nothing. The noted boxes stay as given,
  // and a noted port that is not a number reads as 1001.
  PortSweep sweep({"1002", "abc"});
  std::vector<int> tried;
  while (const auto p = sweep.next()) tried.push_back(*p);
  ASSERT_EQ(tried.size(), 4001u);
  EXPECT_EQ(tried.front(), 0);
  EXPECT_EQ(tried[1], 1);
  EXPECT_EQ(tried.back(), 4000);
  EXPECT_FALSE(sweep.next());
  EXPECT_EQ(sweep.noted(), (PortBoxes{"1002", "abc"}));
  EXPECT_EQ(sweep.notedOutput(), 1002);
  EXPECT_EQ(sweep.notedInput(), 1001);
  // A narrow sweep includes both of its bounds.
  PortSweep narrow({"1", "2"}, 3998, 4000);
  EXPECT_EQ(narrow.next(), 3998);
  EXPECT_EQ(narrow.next(), 3999);
  EXPECT_EQ(narrow.next(), 4000);
  EXPECT_FALSE(narrow.next());
}

TEST(RemoteBoxes, LinkWatchEnds5000MsAfterTheLastTraffic) {
  // The watch is off before any traffic and runs until 5000 ms after the last traffic seen. Seen
  // at 1000, it is on at 5999 with 1 ms left; seen again at 3000, it lasts to 7999.
  LinkWatch watch;
  EXPECT_FALSE(watch.check(0));
  watch.seen(1000);
  EXPECT_TRUE(watch.check(5999));
  EXPECT_EQ(watch.remainingMs(5999), 1);
  watch.seen(3000);  // new traffic starts the time again
  EXPECT_TRUE(watch.check(7999));
  EXPECT_FALSE(watch.check(8000));
  EXPECT_EQ(watch.remainingMs(8000), 0);
}

TEST(RemoteBoxes, SlowHostColourIsALightRed) {
  // Checks the three low bytes of the colour value: FF in the lowest, 90 in the next two.
  EXPECT_EQ(kSlowHostColour & 0xFF, 0xFFu);  // red
  EXPECT_EQ((kSlowHostColour >> 8) & 0xFF, 0x90u);
  EXPECT_EQ((kSlowHostColour >> 16) & 0xFF, 0x90u);
}

}  // namespace
}  // namespace orv
