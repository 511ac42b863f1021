// The .proto files and the classes agree: every message class of the catalogue has a message of its own
// name in net/messages/proto with the same tags and field names, a body filled in every field by
// protobuf itself decodes into the class and encodes back to protobuf's bytes, and what the classes
// write parses under the .proto files without unknown fields.

#include "MsgTestSupport.h"
#include "ReaderAgreement.h"
#include "net/messages/MsgRegistration.h"

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pb = google::protobuf;

namespace {

// Turns a syntax or import error in a .proto file into a test failure that names the place; Import
// itself reports trouble just by returning null.
class ProtoErrors final : public pb::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string& file, int line, int column, const std::string& message) override {
        ADD_FAILURE() << file << ":" << line << ":" << column << ": " << message;
    }
};

// The values Fill gives: small ones, or wide ones (numbers at the ends of their range, texts long enough
// that every record around them needs a length of two bytes or more, lists of three).
enum class Values { Small, Wide };

class ProtoAgreementTest : public MsgTest {
protected:
    void SetUp() override {
        MsgTest::SetUp();
        mTree.MapPath("",
                      (std::filesystem::path(CSCLIENT_SOURCE_DIR) / "net" / "messages" / "proto").string());
        mImporter = std::make_unique<pb::compiler::Importer>(&mTree, &mErrors);
        for (const char* file :
             {"common.proto", "account.proto", "player_state.proto", "match.proto", "mail_task.proto"}) {
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
            // half-loaded pool.
            ASSERT_NE(mImporter->Import(file), nullptr) << file;
        }
    }

    // Returns null when the pool has no message of that name in the msgs package, so callers
    // assert on the result before using it.
    const pb::Descriptor* Find(std::string_view name) const {
        return mImporter->pool()->FindMessageTypeByName("msgs." + std::string(name));
    }

    // Every field set to a value that the body rules write, lists with two elements (three when wide).
    static void Fill(pb::Message& m, int depth, Values values = Values::Small) {
        const pb::Descriptor* d = m.GetDescriptor();
        const pb::Reflection* r = m.GetReflection();
        const bool wide = values == Values::Wide;
        // The two fields have a meaning only as a pair, so they are chosen together here instead
        // of one by one in SetOne.
        if (d->full_name() == "msgs.DateTime") {
            // Three seconds after the epoch, or a time before it that only ticks measure.
            r->SetInt64(&m, d->FindFieldByName("value"), wide ? -(int64_t{1} << 40) - 1 : 3);
            r->SetEnumValue(&m, d->FindFieldByName("unit"), wide ? 5 : 3);
            return;
        }
        // Both ids fit in one byte, which the general wide value near UINT32_MAX would not. Both
        // are above 127, so their varints still take two bytes.
        if (d->full_name() == "msgs.PlayerId") {
            r->SetUInt32(&m, d->FindFieldByName("id"), wide ? 255 : 200);
            return;
        }
        for (int i = 0; i < d->field_count(); ++i) {
            const pb::FieldDescriptor* f = d->field(i);
            // A map gets a single entry because protobuf does not promise an order for map
            // entries, and the tests compare bytes.
            const int copies = f->is_map() ? 1 : f->is_repeated() ? (wide ? 3 : 2) : 1;
            for (int k = 0; k < copies; ++k) {
                SetOne(m, f, k, depth, values);
            }
        }
    }

    // Sets one field, or appends element k of a repeated one, through reflection. The value comes
    // from the field number plus k, so elements of a list differ and a swapped order shows up in
    // the bytes: field 3 gives n = 3 for its first element and n = 4 for its second. Message
    // fields go back to Fill, so the two functions recurse through the whole tree.
    static void SetOne(pb::Message& m, const pb::FieldDescriptor* f, int k, int depth, Values values) {
        const pb::Reflection* r = m.GetReflection();
        const bool rep = f->is_repeated();
        const bool wide = values == Values::Wide;
        const int n = f->number() + k;
        switch (f->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32: {
            // For n = 2 the small value is -2 and the wide one INT32_MIN + 2; for n = 3 the wide
            // one is INT32_MAX - 3. Wide values thus reach both ends of the range without
            // overflowing.
            const int32_t v = !wide ? -n : n % 2 == 0 ? INT32_MIN + n : INT32_MAX - n;
            rep ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT32: {
            // For n = 1 this is 101, or 4294967294 when wide, which a signed 32-bit reading would
            // turn negative.
            const uint32_t v = wide ? UINT32_MAX - static_cast<uint32_t>(n) : 100u + static_cast<uint32_t>(n);
            rep ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_INT64: {
            // Even the small value lies beyond 32 bits, so a field cut down to an int32 on the way
            // would not come back the same.
            const int64_t v = !wide ? -(int64_t{1} << 40) - n : n % 2 == 0 ? INT64_MIN + n : INT64_MAX - n;
            rep ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            // A uint64 field added to a .proto file fails here instead of being left unset
            // unnoticed.
            ADD_FAILURE() << f->full_name() << ": no body has uint64 fields";
            break;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            // True, because false is the default and setting it could leave nothing in the body to
            // compare.
            rep ? r->AddBool(&m, f, true) : r->SetBool(&m, f, true);
            break;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            // Halves and quarters added to small whole numbers are exact in binary, so no rounding
            // can blur the comparison of bytes.
            rep ? r->AddFloat(&m, f, 1.5f + n) : r->SetFloat(&m, f, 1.5f + n);
            break;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            rep ? r->AddDouble(&m, f, -2.25 - n) : r->SetDouble(&m, f, -2.25 - n);
            break;
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            // With n = 3 the wide text has 2 + 150 + 3 = 155 bytes, the last character taking
            // three in UTF-8. That is more than the 127 a one-byte length can hold, so the length
            // prefixes of the text and of the records around it grow to two bytes.
            const std::string text = "t" + std::to_string(n) + (wide ? std::string(150, 'w') : "") + "文";
            rep ? r->AddString(&m, f, text) : r->SetString(&m, f, text);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_ENUM: {
            const pb::EnumDescriptor* e = f->enum_type();
            // The value declared last is taken, which differs from the default wherever an enum
            // has more than one value and the first is the default.
            const int value = e->value(e->value_count() - 1)->number();
            rep ? r->AddEnumValue(&m, f, value) : r->SetEnumValue(&m, f, value);
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE: {
            // Fill starts at depth 0 and adds one for each nested message, so a message type that
            // contains itself fails here instead of recursing without end. ASSERT_LT returns from
            // this call alone; the callers carry on with their remaining fields.
            ASSERT_LT(depth, 6);
            pb::Message* sub = rep ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
            Fill(*sub, depth + 1, values);
            break;
        }
        }
    }

    // The importer keeps pointers to the tree and the error collector, so both are declared before
    // it and outlive it.
    pb::compiler::DiskSourceTree mTree;
    ProtoErrors mErrors;
    std::unique_ptr<pb::compiler::Importer> mImporter;
    // Declared after the importer so that it is destroyed first: its prototypes are built on
    // descriptors owned by the importer's pool.
    pb::DynamicMessageFactory mFactory;
};

// Adds the choice of small or wide values. The comparison of names and tags looks at no values, so
// it stays on the plain fixture and runs once.
class ProtoAgreementValuesTest : public ProtoAgreementTest, public ::testing::WithParamInterface<Values> {};

// The tail a decode needs after the body of the two lockstep messages.
std::vector<std::uint8_t> TailOf(std::string_view name) {
    if (name == "ReqSubmitFrame") {
        return {0x00};
    }
    if (name == "CmdReleaseFrames") {
        return {0x00, 0x00, 0x00, 0x00, 0x00};
    }
    // Other messages end with their body.
    return {};
}

// Builds the bytes that Decode expects: two fixed bytes, the message number with its low byte
// first, the body's length as a varint, the body and the tail. Number 20000 (0x4E20) is written as
// 20 4E.
std::vector<std::uint8_t> Envelope(MsgNo no, const std::string& body, std::string_view name) {
    std::vector<std::uint8_t> bytes{0x01, 0x00, static_cast<std::uint8_t>(no & 0xFF),
                                    static_cast<std::uint8_t>(no >> 8)};
    std::uint32_t length = static_cast<std::uint32_t>(body.size());
    // Seven bits go out at a time, lowest first, with the high bit set while more follow: 300
    // becomes AC 02. The test stands at the end of the loop so that an empty body still gets its
    // length byte 00.
    do {
        bytes.push_back(static_cast<std::uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
        length >>= 7;
    } while (length != 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
    const std::vector<std::uint8_t> tail = TailOf(name);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The body bytes of an envelope of ours.
std::string BodyBytes(const std::vector<std::uint8_t>& envelope) {
    // Skips the two fixed bytes and the two of the message number.
    std::size_t i = 4;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        // The reverse of the loop in Envelope: AC 02 gives 0x2C + (2 << 7) = 300. An envelope that
        // ends inside its length makes at() throw instead of reading past the end.
        const std::uint8_t b = envelope.at(i++);
        length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) {
            break;
        }
    }
    // Cutting at the stated length leaves out a tail, which protobuf's body does not have.
    return std::string(envelope.begin() + static_cast<std::ptrdiff_t>(i),
                       envelope.begin() + static_cast<std::ptrdiff_t>(i + length));
}

TEST_F(ProtoAgreementTest, EveryClassHasItsMessageWithTheSameFields) {
    int checked = 0;
    for (const MsgRegistration& e : MsgCatalogue()) {
        // The catalogue also holds number groups and handlers, which have no fields to compare.
        if (e.kind != MsgRegistration::Kind::Message) {
            continue;
        }
        const pb::Descriptor* d = Find(e.simpleName);
        ASSERT_NE(d, nullptr) << e.simpleName;
        const std::vector<BodyFieldName> fields = e.fieldNames();
        // Equal counts, together with ascending tags that are each looked up below, show that
        // neither side has a field the other lacks.
        ASSERT_EQ(static_cast<int>(fields.size()), d->field_count()) << e.simpleName;
        int lastTag = 0;
        for (const BodyFieldName& field : fields) {
            EXPECT_LT(lastTag, field.tag) << e.simpleName << ": tags must ascend";
            lastTag = field.tag;
            const pb::FieldDescriptor* f = d->FindFieldByNumber(field.tag);
            ASSERT_NE(f, nullptr) << e.simpleName << " tag " << field.tag;
            EXPECT_EQ(f->name(), field.name) << e.simpleName << " tag " << field.tag;
        }
        ++checked;
    }
    // Keeps the test from passing on a catalogue that lost classes; RegistryTest reaches the same
    // 105 as 97 + 3 + 5.
    EXPECT_EQ(checked, 105);
}

TEST_P(ProtoAgreementValuesTest, ProtobufsBodiesDecodeAndEncodeBackToTheSameBytes) {
    for (const MsgRegistration& e : MsgCatalogue()) {
        if (e.kind != MsgRegistration::Kind::Message) {
            continue;
        }
        const pb::Descriptor* d = Find(e.simpleName);
        ASSERT_NE(d, nullptr) << e.simpleName;
        // New hands over ownership, hence the unique_ptr; the prototype itself stays with the
        // factory.
        std::unique_ptr<pb::Message> filled(mFactory.GetPrototype(d)->New());
        Fill(*filled, 0, GetParam());
        std::string body;
        ASSERT_TRUE(filled->SerializeToString(&body)) << e.simpleName;

        const MsgNo no = Msg::GetMsgNoByName(e.simpleName);
        const std::shared_ptr<Msg> decoded = Decode(Envelope(no, body, e.simpleName));
        ASSERT_NE(decoded, nullptr) << e.simpleName;
        const std::vector<std::uint8_t> ourEnvelope = EnvelopeOf(*decoded);
        const std::string ours = BodyBytes(ourEnvelope);
        // Equality of bytes also catches a class that drops a field or writes its fields in
        // another order.
        EXPECT_EQ(ours, body) << e.simpleName;
        // Our own encoding decodes to a message of the same class that encodes the same again.
        const std::shared_ptr<Msg> again = Decode(ourEnvelope);
        ASSERT_NE(again, nullptr) << e.simpleName;
        // Named references let typeid see the dynamic classes without a call inside its operand.
        const Msg& first = *decoded;
        const Msg& second = *again;
        EXPECT_EQ(typeid(second), typeid(first)) << e.simpleName;
        EXPECT_EQ(EnvelopeOf(*again), ourEnvelope) << e.simpleName;

        // And what a default-made message of ours writes parses cleanly under the .proto files.
        MemoryStream empty(Envelope(no, "", e.simpleName));
        // Decoding an empty body is a way to get a default-made object of a class known here just
        // by its catalogue entry.
        const std::shared_ptr<Msg> fresh = Msg::Deserialize(empty);
        ASSERT_NE(fresh, nullptr) << e.simpleName;
        std::unique_ptr<pb::Message> parsed(mFactory.GetPrototype(d)->New());
        const std::string freshBody = BodyBytes(EnvelopeOf(*fresh));
        ASSERT_TRUE(parsed->ParseFromString(freshBody)) << e.simpleName;
        // Parsing succeeds even when a tag is not in the .proto file; protobuf merely keeps it as
        // an unknown field, so this has to be checked separately.
        EXPECT_TRUE(parsed->GetReflection()->GetUnknownFields(*parsed).empty()) << e.simpleName;
        std::unique_ptr<pb::Message> reparsed(mFactory.GetPrototype(d)->New());
        ASSERT_TRUE(reparsed->ParseFromString(ours)) << e.simpleName;
        EXPECT_TRUE(reparsed->GetReflection()->GetUnknownFields(*reparsed).empty()) << e.simpleName;
    }
}

// Protobuf's filled bodies and fixed-seed mutations of them read alike through the decoder's own reader
// and through protobuf's CodedInputStream (see ReaderAgreement.h).
TEST_P(ProtoAgreementValuesTest, FilledBodiesAndTheirMutationsReadAlikeThroughBothReaders) {
    reader_agreement::Tally tally;
    // The two runs use different seeds, so their mutations differ as well as their bodies.
    reader_agreement::Mutator mutator(GetParam() == Values::Small ? 38u : 83u);
    for (const MsgRegistration& e : MsgCatalogue()) {
        if (e.kind != MsgRegistration::Kind::Message) {
            continue;
        }
        const pb::Descriptor* d = Find(e.simpleName);
        ASSERT_NE(d, nullptr) << e.simpleName;
        std::unique_ptr<pb::Message> filled(mFactory.GetPrototype(d)->New());
        Fill(*filled, 0, GetParam());
        std::string text;
        ASSERT_TRUE(filled->SerializeToString(&text)) << e.simpleName;
        const reader_agreement::Bytes body(text.begin(), text.end());
        // The class's own decoding function starts after the header, so the input begins with the
        // length prefix. No tail is added; where that leads to a refusal, both readers must refuse
        // alike.
        reader_agreement::ExpectAgree(e.deserialize, reader_agreement::Prefixed(body), tally, e.simpleName);
        // One mutator serves the whole loop, so the inputs of a class depend on the classes before
        // it in the catalogue.
        for (int i = 0; i < 1000; ++i) {
            reader_agreement::ExpectAgree(e.deserialize, reader_agreement::Prefixed(mutator.Mutate(body)),
                                          tally, e.simpleName);
        }
    }
    EXPECT_EQ(tally.disagreements, 0);
    // Agreement would mean little if nearly all inputs were refused. With 105 classes and 1001
    // inputs each, more than 5255 of the 105105 must be accepted.
    EXPECT_GT(tally.accepted, tally.inputs / 20);
}

// Gives the two runs readable suffixes in place of gtest's indexes.
INSTANTIATE_TEST_SUITE_P(Values, ProtoAgreementValuesTest, ::testing::Values(Values::Small, Values::Wide),
                         [](const auto& param) { return param.param == Values::Small ? "Small" : "Wide"; });

} // namespace
