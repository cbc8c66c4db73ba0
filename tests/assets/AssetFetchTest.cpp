// Fetches by URL: content kinds, the per-frame poll, failures, time-out, shared
// registration and saving remote files.

#include <chrono>
#include <cstring>

#include "assets/AssetBundleBuilder.h"
#include "assets/ByteArrayAsset.h"
#include "assets/WebRequest.h"
#include "engine/Log.h"
#include "tests/assets/AssetTestSupport.h"

namespace {

// Keeps everything the callbacks deliver in lists instead of flags, so a callback that runs twice
// shows up as a size of 2.
struct FetchResult {
    std::vector<std::shared_ptr<Object>> done;
    std::vector<std::string> failed;
    std::vector<float> progress;
};

// The callback holds a reference to the result, so the result must outlive the request. The tests
// pump until idle or stop the request before it goes out of scope.
AssetBundleManager::ObjectCallBack Collect(FetchResult& result) {
    return [&result](const std::shared_ptr<Object>& object) { result.done.push_back(object); };
}
AssetBundleManager::StringCallBack CollectFail(FetchResult& result) {
    return [&result](const std::string& text) { result.failed.push_back(text); };
}

} // namespace

class AssetFetchTest : public AssetsTest {};

TEST_F(AssetFetchTest, FileFetchHandsOverEachContentKind) {
    AssetBundleBuilder bundle;
    bundle.AddText("Texts/Hello.txt", "hi");
    const auto bundlePath = Persistent() / "kinds" / "bundle.zip";
    ASSERT_TRUE(bundle.Write(bundlePath.string()));
    WriteFile(Persistent() / "kinds" / "text.txt", "plain text");
    // The explicit length is needed because of the zero byte in the middle; without it the string
    // would end after the first byte.
    WriteFile(Persistent() / "kinds" / "bytes.bin", std::string("\x01\x00\xff", 3));
    WriteFile(Persistent() / "kinds" / "clip.wav", MakeWav({0, 16384, -16384}));
    WriteFile(Persistent() / "kinds" / "manifest.json", R"({"bundles": {"ui": {"dependencies": ["common"]}}})");

    // One row per content kind. The check casts the object to the expected class, which shows that
    // the requested type, not the file's extension, is what the test relies on.
    struct Case {
        const char* file;
        AssetContentType type;
        std::function<void(const std::shared_ptr<Object>&)> check;
    };
    const std::vector<Case> cases = {
        {"text.txt", AssetContentType::String,
            [](const auto& object) {
                const auto text = std::dynamic_pointer_cast<TextAsset>(object);
                ASSERT_TRUE(text);
                EXPECT_EQ(text->text, "plain text");
            }},
        {"bytes.bin", AssetContentType::Bytes,
            [](const auto& object) {
                const auto bytes = std::dynamic_pointer_cast<ByteArrayAsset>(object);
                ASSERT_TRUE(bytes);
                EXPECT_EQ(bytes->bytes, (std::vector<std::uint8_t>{1, 0, 255}));
            }},
        {"clip.wav", AssetContentType::AudioClip,
            [](const auto& object) {
                const auto clip = std::dynamic_pointer_cast<AudioClip>(object);
                ASSERT_TRUE(clip);
                EXPECT_EQ(clip->samples(), 3);
                EXPECT_EQ(clip->frequency, 8000);
                // 16384 is half of the 16-bit full scale of 32768. The tolerance also admits a
                // division by 32767, which gives about 0.50002.
                EXPECT_NEAR(clip->data[1], 0.5f, 1e-3f);
            }},
        {"bundle.zip", AssetContentType::AssetBundle,
            [](const auto& object) {
                const auto loaded = std::dynamic_pointer_cast<AssetBundle>(object);
                ASSERT_TRUE(loaded);
                const auto text = loaded->LoadText("Hello");
                ASSERT_TRUE(text);
                EXPECT_EQ(text->text, "hi");
            }},
        {"manifest.json", AssetContentType::AssetBundleManifest,
            [](const auto& object) {
                const auto manifest = std::dynamic_pointer_cast<AssetBundleManifest>(object);
                ASSERT_TRUE(manifest);
                EXPECT_EQ(manifest->GetAllDependencies("ui"), std::vector<std::string>{"common"});
            }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FetchResult result;
        // A file URL goes through the same call as a web address, so these cases cover decoding
        // without needing a server.
        AssetBundleManager::Instance()->HttpSend(FileUrl(Persistent() / "kinds" / c.file), c.type, Collect(result),
            [&](float value) { result.progress.push_back(value); }, CollectFail(result));
        ASSERT_TRUE(PumpIdle());
        EXPECT_TRUE(result.failed.empty()) << (result.failed.empty() ? "" : result.failed[0]);
        ASSERT_EQ(result.done.size(), 1u);
        c.check(result.done[0]);
        // Progress has to be reported for local files too. The fatal assertion guards the next
        // line, as back() on an empty list is undefined.
        ASSERT_FALSE(result.progress.empty());
        EXPECT_FLOAT_EQ(result.progress.back(), 1.0f);
    }
}

TEST_F(AssetFetchTest, CallbacksOnlyRunFromThePerFramePoll) {
    WriteFile(Persistent() / "a.txt", "x");
    FetchResult result;
    AssetBundleManager::Instance()->DownLoadAsset(FileUrl(Persistent() / "a.txt"), AssetContentType::String,
        Collect(result));
    // A local file is read at once, yet the requester hears of it in the next frame.
    EXPECT_TRUE(result.done.empty());
    ASSERT_TRUE(PumpUntil([&] { return !result.done.empty(); }));
    // By the time the requester has been answered, the request has left the poll list.
    EXPECT_EQ(AssetBundleManager::Instance()->RunningCount(), 0u);
}

// A transfer that works is still a failure if its content does not fit the requested type. Text
// and raw bytes are left out of the loop because this content would be valid for both.
TEST_F(AssetFetchTest, ContentThatCannotBeDecodedFails) {
    WriteFile(Persistent() / "noise.bin", "not a zip, not a wav, not json");
    for (const AssetContentType type :
        {AssetContentType::AudioClip, AssetContentType::AssetBundle, AssetContentType::AssetBundleManifest}) {
        SCOPED_TRACE(AssetContentTypeName(type));
        LogCapture capture;
        FetchResult result;
        AssetBundleManager::Instance()->HttpSend(FileUrl(Persistent() / "noise.bin"), type, Collect(result), nullptr,
            CollectFail(result));
        ASSERT_TRUE(PumpIdle());
        EXPECT_TRUE(result.done.empty());
        ASSERT_EQ(result.failed.size(), 1u);
        // The text given to the fail callback also has to appear in the log.
        EXPECT_TRUE(capture.HasError(result.failed[0]));
    }
}

TEST_F(AssetFetchTest, HttpFetchSucceeds) {
    LocalHttpServer server({200, "served body"});
    FetchResult result;
    AssetBundleManager::Instance()->DownLoadAsset(server.Url("/table.bytes"), AssetContentType::Bytes,
        Collect(result), nullptr, CollectFail(result));
    ASSERT_TRUE(PumpIdle());
    EXPECT_TRUE(result.failed.empty());
    ASSERT_EQ(result.done.size(), 1u);
    const auto bytes = std::dynamic_pointer_cast<ByteArrayAsset>(result.done[0]);
    ASSERT_TRUE(bytes);
    // The body is compared as a string, since the bytes type hands it over undecoded.
    EXPECT_EQ(std::string(bytes->bytes.begin(), bytes->bytes.end()), "served body");
}

// Three different points of failure must look the same to the requester: one fail callback, no
// result, the same text in the log and nothing left running.
TEST_F(AssetFetchTest, FailuresRunTheFailCallbackOnceAndLeaveThePollList) {
    LocalHttpServer notFound({404, "missing"});
    struct Case {
        const char* what;
        std::string url;
        const char* textPart;
    };
    // The first row fails on the server's answer, the second on the disk and the third on the
    // scheme of the URL.
    const std::vector<Case> cases = {
        {"status 404", notFound.Url("/gone.bytes"), "404"},
        {"missing file", FileUrl(Persistent() / "nothing-here.bytes"), ""},
        {"unsupported scheme", "ftp://127.0.0.1/x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        FetchResult result;
        AssetBundleManager::Instance()->DownLoadAsset(c.url, AssetContentType::Bytes, Collect(result), nullptr,
            CollectFail(result));
        ASSERT_TRUE(PumpIdle());
        // A few more frames must not repeat the failure.
        for (int i = 0; i < 3; ++i) {
            world.Step();
        }
        EXPECT_TRUE(result.done.empty());
        // Checked after the extra frames, so a request that stayed in the poll list and failed
        // again would give more than one entry.
        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_NE(result.failed[0].find(c.textPart), std::string::npos) << result.failed[0];
        EXPECT_TRUE(capture.HasError(result.failed[0]));
        EXPECT_EQ(AssetBundleManager::Instance()->RunningCount(), 0u);
    }
}

TEST_F(AssetFetchTest, AServerThatNeverAnswersTimesOut) {
    EXPECT_EQ(WebRequest::Timeout(), std::chrono::seconds(90));
    // The limit belongs to the class, not to one request. It drops from 90 seconds to 0.3, which
    // leaves ample room within the 5 seconds the pump is given below.
    WebRequest::SetTimeout(std::chrono::milliseconds(300));
    LocalHttpServer silent({200, "", true});
    FetchResult result;
    AssetBundleManager::Instance()->HttpSend(silent.Url("/slow"), AssetContentType::String, Collect(result), nullptr,
        CollectFail(result));
    ASSERT_TRUE(PumpIdle(std::chrono::seconds(5)));
    EXPECT_TRUE(result.done.empty());
    ASSERT_EQ(result.failed.size(), 1u);
    // Asking for the reason in the text keeps another failure, such as a refused connection, from
    // passing as a time-out.
    EXPECT_NE(result.failed[0].find("timed out"), std::string::npos) << result.failed[0];
}

// Unlike the other failures, this one is just logged: neither callback runs, so a requester that
// waits for an answer gets none.
TEST_F(AssetFetchTest, AnEmptyUrlMakesNoRequestAndNoCallback) {
    LogCapture capture;
    FetchResult result;
    AssetBundleManager::Instance()->DownLoadAsset("", AssetContentType::String, Collect(result), nullptr,
        CollectFail(result));
    ASSERT_TRUE(PumpIdle());
    EXPECT_TRUE(capture.HasError("the url is null"));
    EXPECT_TRUE(result.done.empty());
    EXPECT_TRUE(result.failed.empty());
}

// The second request for a URL that is still running joins the first: it raises the use count to 2
// and adds its callback, but starts no transfer.
TEST_F(AssetFetchTest, RequestersOfOneUrlShareOneRequest) {
    LocalHttpServer server({200, "shared"});
    AssetBundleManager* manager = AssetBundleManager::Instance();
    const std::string url = server.Url("/shared.txt");
    std::vector<std::string> order;
    manager->DownLoadAsset(url, AssetContentType::String, [&](const auto&) { order.push_back("first"); });
    manager->DownLoadAsset(url, AssetContentType::String, [&](const auto&) { order.push_back("second"); });
    EXPECT_EQ(manager->UseCount(url), 2);
    EXPECT_EQ(manager->RunningCount(), 1u);

    ASSERT_TRUE(PumpIdle());
    // Callbacks run in the order in which the requesters registered.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(server.Requests(), 1);

    // Each request has to be matched by one release. The first takes the count from 2 to 1 and the
    // URL stays registered; the second takes it to 0 and removes the entry.
    manager->DisposeDownAsset(url);
    EXPECT_TRUE(manager->IsRegistered(url));
    EXPECT_EQ(manager->UseCount(url), 1);
    manager->DisposeDownAsset(url);
    EXPECT_FALSE(manager->IsRegistered(url));
    // A URL that is no longer registered is answered with -1, which sets it apart from a count
    // that has just reached 0.
    EXPECT_EQ(manager->DecreaseAsset(url), -1);
}

// A local file is read at once; until the frame's poll has handed it over, a
// second requester still shares the request instead of starting its own.
TEST_F(AssetFetchTest, RequestersOfOneFileUrlShareOneRequestToo) {
    WriteFile(Streaming() / "Configs" / "shared.bytes", "table");
    AssetBundleManager* manager = AssetBundleManager::Instance();
    const std::string url = FileUrl(Streaming() / "Configs" / "shared.bytes");
    std::vector<std::string> order;
    manager->DownLoadAsset(url, AssetContentType::Bytes, [&](const auto&) { order.push_back("first"); });
    manager->DownLoadAsset(url, AssetContentType::Bytes, [&](const auto&) { order.push_back("second"); });
    EXPECT_EQ(manager->UseCount(url), 2);
    EXPECT_EQ(manager->RunningCount(), 1u);
    // No frame has passed yet, so neither requester may have been called, although the file is
    // local.
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // The release rule is the same as for web addresses: two requests need two releases.
    manager->DisposeDownAsset(url);
    EXPECT_TRUE(manager->IsRegistered(url));
    manager->DisposeDownAsset(url);
    EXPECT_FALSE(manager->IsRegistered(url));
}

// Sharing ends with the answer. The file is rewritten between the requests, so the second text
// proves that it was read again and not served from the first result.
TEST_F(AssetFetchTest, ALaterRequestForAFinishedUrlFetchesAgain) {
    WriteFile(Persistent() / "again.txt", "one");
    AssetBundleManager* manager = AssetBundleManager::Instance();
    const std::string url = FileUrl(Persistent() / "again.txt");
    std::vector<std::string> texts;
    const auto collect = [&](const std::shared_ptr<Object>& object) {
        texts.push_back(std::dynamic_pointer_cast<TextAsset>(object)->text);
    };
    manager->DownLoadAsset(url, AssetContentType::String, collect);
    ASSERT_TRUE(PumpIdle());

    // The first operation has been released with its object; the new requester
    // still gets an answer.
    WriteFile(Persistent() / "again.txt", "two");
    manager->DownLoadAsset(url, AssetContentType::String, collect);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
    // The count covers finished requests as well: 1 from each of the two, so both still have to be
    // released.
    EXPECT_EQ(manager->UseCount(url), 2);
}

TEST_F(AssetFetchTest, DisposeDownRequestAbortsRunningFetchesSilently) {
    LocalHttpServer silent({200, "", true});
    AssetBundleManager* manager = AssetBundleManager::Instance();
    FetchResult result;
    const std::string url = silent.Url("/held");
    manager->DownLoadAsset(url, AssetContentType::String, Collect(result), nullptr, CollectFail(result));
    // One frame lets the request be polled while it is still waiting, so the abort below hits a
    // fetch that is under way.
    world.Step();
    // This stops the transfers but leaves the bookkeeping alone: the URL stays registered with a
    // count of 1, and neither callback is told.
    manager->DisposeDownRequest();
    EXPECT_EQ(manager->RunningCount(), 0u);
    EXPECT_TRUE(manager->IsRegistered(url));
    EXPECT_EQ(manager->UseCount(url), 1);
    // Further frames give a late callback the chance to show itself before the lists are checked.
    for (int i = 0; i < 5; ++i) {
        world.Step();
    }
    EXPECT_TRUE(result.done.empty());
    EXPECT_TRUE(result.failed.empty());

    // Dispose also clears the registration, which stopping the requests did not.
    manager->Dispose();
    EXPECT_FALSE(manager->IsRegistered(url));
}

TEST_F(AssetFetchTest, RemoteFileNamesStayInsideTheTempFolder) {
    struct Case {
        const char* url;
        const char* name; // "" when refused
    };
    const std::vector<Case> cases = {
        {"a/b/c.png", "c.png"},
        {"http://127.0.0.1:8080/skins/c.png", "c.png"},
        {"c.png?x=1", "c.png"},
        {"http://host/c.png#part", "c.png"},
        {"../../etc/passwd", ""},
        {"http://host/a/../b.png", ""},
        {"x/", ""},
        {"http://host", ""},
        {"http://host/", ""},
        {"", ""},
        {"a\\..\\b.png", ""},
        {"http://host/.", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetBundleManager::RemoteFileName(c.url), c.name) << c.url;
    }
}

TEST_F(AssetFetchTest, DownLoadRemoteFileReplacesTheOldFileBeforeItsCallback) {
    const auto source = Persistent() / "remote" / "skin.png";
    WriteFile(source, "new picture");
    const auto target = Persistent() / "TempFile" / "skin.png";
    // The old text is longer than the new one, 28 characters against 11, so writing over it
    // without shortening the file would leave a visible tail.
    WriteFile(target, "old picture, somewhat longer");

    std::string seenInCallback;
    std::vector<std::string> failures;
    // The query takes no part in the saved name, so the download lands on skin.png. Reading the
    // target inside the callback proves that the new file is in place before the requester hears
    // of it.
    AssetBundleManager::Instance()->DownLoadRemoteFile(FileUrl(source) + "?v=2",
        [&] { seenInCallback = ReadFile(target); }, nullptr, [&](const std::string& text) { failures.push_back(text); });
    ASSERT_TRUE(PumpIdle());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(seenInCallback, "new picture");
    EXPECT_EQ(ReadFile(target), "new picture");
}

// The address is refused with one fail callback whose text is also logged, and no request stays
// behind.
TEST_F(AssetFetchTest, DownLoadRemoteFileRefusesUnsafeNames) {
    LogCapture capture;
    std::vector<std::string> failures;
    bool done = false;
    AssetBundleManager::Instance()->DownLoadRemoteFile("file:///data/../../etc/passwd", [&] { done = true; }, nullptr,
        [&](const std::string& text) { failures.push_back(text); });
    // Pumping first makes the checks hold whether the refusal is reported at once or in a later
    // frame.
    ASSERT_TRUE(PumpIdle());
    EXPECT_FALSE(done);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(capture.HasError(failures[0]));
    EXPECT_EQ(AssetBundleManager::Instance()->RunningCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Persistent() / "TempFile" / "passwd"));
}

TEST_F(AssetFetchTest, DownLoadRemoteFileNeverWritesThroughAPlantedLink) {
    const auto source = Persistent() / "remote" / "skin.png";
    WriteFile(source, "downloaded picture");
    const auto outside = Persistent() / "outside";
    const auto temp = Persistent() / "TempFile";
    // Describes one planted link: where it lies, what it leads to, and whether that is a folder or
    // a single file.
    struct Case {
        const char* name;
        std::filesystem::path link;   // planted here
        std::filesystem::path points; // at this, which must stay as it was
        bool folder;
    };
    // The rows cover the places a download passes through: the working file next to the target,
    // the target itself and the folder that holds both.
    const Case cases[] = {
        {"the temporary file", temp / ".skin.png.download", outside / "victim.txt", false},
        {"the final file", temp / "skin.png", outside / "victim.txt", false},
        {"the temp folder", temp, outside / "folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty folders. Removing a tree deletes a link inside it without
        // following it, so what it led to is removed separately.
        std::filesystem::remove_all(temp);
        std::filesystem::remove_all(outside);
        // Just the parent is created here, because in the folder case the link itself takes the
        // place of the temp folder and cannot be made where something already exists.
        std::filesystem::create_directories(temp.parent_path());
        if (c.folder) {
            std::filesystem::create_directories(c.points);
            // The kept file has the same name as the download, so a write that followed the folder
            // link would replace its text.
            WriteFile(c.points / "skin.png", "kept");
        } else {
            std::filesystem::create_directories(temp);
            WriteFile(c.points, "kept");
        }
        // The first argument is what the link leads to, the second is the link that gets created.
        std::filesystem::create_symlink(c.points, c.link);

        LogCapture capture;
        std::vector<std::string> failures;
        bool done = false;
        AssetBundleManager::Instance()->DownLoadRemoteFile(FileUrl(source), [&] { done = true; }, nullptr,
            [&](const std::string& text) { failures.push_back(text); });
        ASSERT_TRUE(PumpIdle());
        EXPECT_FALSE(done);
        EXPECT_EQ(failures.size(), 1u);
        // Fatal, because the next line reads the first error.
        ASSERT_EQ(capture.CountErrors(), 1);
        EXPECT_NE(capture.Errors()[0].find("symbolic link"), std::string::npos) << capture.Errors()[0];
        EXPECT_EQ(ReadFile(c.folder ? c.points / "skin.png" : c.points), "kept");
        // The link must still be there: the download is refused, not completed by removing the
        // link and putting a file in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        // Counts the direct entries of the outside folder: the one file or the one subfolder set
        // up above, with nothing new beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()),
                  1);
    }
}
