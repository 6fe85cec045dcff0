#include "content/PictureDownload.h"

#include "content/WebOutcome.h"
#include "host/net/WebRequest.h"

host::Routine PictureDownload::Run(std::string url, std::shared_ptr<host::Picture>& picture, std::string& error) {
    auto request = host::WebRequest::Get(url);
    request->Send();
    co_await *request;
    if (!WebOutcome::Succeeded(*request)) {
        error = WebOutcome::ErrorText(*request);
        co_return;
    }
    picture = host::Picture::Decode(request->Bytes());
    if (!picture) error = "the answer is not a PNG or JPEG image";
}
