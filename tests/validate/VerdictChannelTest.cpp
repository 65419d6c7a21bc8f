// The messages of the verdict channel as the parent reads them: any text survives the trip, and a message
// that the end of a process cut off is no message.
#include "validate/VerdictChannel.h"

#include <gtest/gtest.h>

namespace vl::host::validate {
namespace {

TEST(VerdictChannel, EveryByteOfATextComesBackAndNoneBreaksTheLine) {
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += char(c);
    for (const std::string& text :
         {every, std::string("100% sure"), std::string("%4"), std::string("%zz%"), std::string()}) {
        const std::string sent = escaped(text);
        EXPECT_EQ(sent.find('\n'), std::string::npos);
        EXPECT_EQ(sent.find('\r'), std::string::npos);
        EXPECT_EQ(unescaped(sent), text);
    }
}

TEST(VerdictChannel, MessagesAreWholeLinesSplitAtTheirFirstSpace) {
    const std::vector<Message> messages =
        messagesOf("started\ndoing the loading of it\noutcome fail a: b\ndon");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].word, "started");
    EXPECT_EQ(messages[0].rest, "");
    EXPECT_EQ(messages[1].word, "doing");
    EXPECT_EQ(messages[1].rest, "the loading of it");
    EXPECT_EQ(messages[2].word, "outcome");
    EXPECT_EQ(messages[2].rest, "fail a: b");
}

} // namespace
} // namespace vl::host::validate
