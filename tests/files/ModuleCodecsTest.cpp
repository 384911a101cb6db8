// The registered codecs: every model the traits table knows has exactly one, and the core's
// decoding, download and transfer reach a model only through it.
#include <gtest/gtest.h>

#include <string>

#include "files/Transfer.h"
#include "records/Download.h"
#include "records/ModelTraits.h"
#include "records/ModuleCodec.h"
#include "records/ModuleValues.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

TEST(ModuleCodecs, EveryKnownModelHasExactlyOne) {
  for (const ModelTraits& row : allModelTraits()) {
    int handling = 0;
    for (const ModuleCodec* codec : moduleCodecs()) handling += codec->handles(row.blockKind);
    EXPECT_EQ(handling, row.blockKind == BlockKind::None ? 0 : 1) << row.model;
    EXPECT_EQ(moduleCodecFor(row.model) != nullptr, row.blockKind != BlockKind::None) << row.model;
  }
}

TEST(ModuleCodecs, AModelWithoutOneDecodesItsHeaderOnlyAndWritesNothing) {
  std::string record = test::demoRecord(test::demo::kRelay);
  record.replace(5, 6, "QVX999");
  ASSERT_EQ(moduleCodecFor(std::string_view("QVX999")), nullptr);
  const ModuleEditorValues v = decodeRecord(record);
  EXPECT_EQ(v.header.serial, test::demo::kRelay);
  EXPECT_FALSE(v.own.has_value());
  EXPECT_TRUE(downloadCommands(v).empty());
  EXPECT_TRUE(transferCommands(record).empty());
  EXPECT_EQ(rebuildRecord(v, record).outcome, RebuildOutcome::LengthMismatch);
}

// The download and the transfer of a module are its codec's writes.
TEST(ModuleCodecs, DownloadAndTransferAreTheCodecsWrites) {
  for (const std::string& record : test::demoRecordList()) {
    const ModuleCodec* codec = moduleCodecFor(record.substr(5, 6));
    ASSERT_NE(codec, nullptr) << record.substr(0, 11);
    const ModuleEditorValues v = decodeRecord(record);
    EXPECT_EQ(downloadCommands(v), codec->downloadWrites(v)) << record.substr(0, 11);
    EXPECT_EQ(transferCommands(record), codec->transferWrites(record)) << record.substr(0, 11);
  }
}

}  // namespace
}  // namespace orv
