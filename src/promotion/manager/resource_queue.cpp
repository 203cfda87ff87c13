// The promotion manager's media downloads: one loader a medium, a few downloads at a time with a
// waiting line behind them, each verified by its digest and kept in the disk cache.
#include <algorithm>

#include "platform/core/time.h"
#include "promotion/cache/vendar_cache.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

using State = VendarResourceInfoLoaderState;
using Loader = VendarResourceInfoLoader;

LoaderPtr VendarSystemManagers::GetResourceLoader(bool forceLoad, const ResourcePtr& resourceInfo) {
    if (!resourceInfo) return nullptr;
    LoaderList& loaders = VendarResourceInfoLoaderArray::GetLoaders(items, resourceInfo->resource_type);
    int i = Loader::IndexOf(loaders, resourceInfo);
    LoaderPtr loader;
    if (i < 0) {
        if (!forceLoad) return nullptr;
        loader = std::make_shared<Loader>(resourceInfo);
        loaders.push_back(loader);
    } else {
        loader = loaders[i];
        if (!loader->resourceInfo || loader->resourceInfo->md5 != resourceInfo->md5)
            loader->ResetInfo(resourceInfo);
    }
    StartLoadResourceDatas(loader, 0);
    return loader;
}

void VendarSystemManagers::StartLoadResourceDatas(const LoaderPtr& loader, float delay) {
    if (!loader) return;
    if (loader->InRequesting() && Loader::Contains(inRequestingInfoLoaderList, loader)) return;
    if (loader->state == State::Success) return;
    if (maxResourceLoading > 0 && static_cast<int>(inRequestingInfoLoaderList.size()) >= maxResourceLoading) {
        loader->state = State::DelayInRequesting;
        Loader::AddWithCheck(waitingInfoLoaderList, loader);
        return;
    }
    Loader::RemoveWithCheck(waitingInfoLoaderList, loader);
    Loader::AddWithCheck(inRequestingInfoLoaderList, loader);
    StartRoutine(LoadResourceDatas(loader, delay));
}

void VendarSystemManagers::EndLoadResourceDatas(const LoaderPtr& loader) {
    if (!loader || (loader->state != State::Success && loader->state != State::Failed)) return;
    if (loader->state == State::Failed && !Loader::Contains(waitingInfoLoaderList, loader))
        waitingInfoLoaderList.insert(waitingInfoLoaderList.begin(), loader);
    Loader::RemoveWithCheck(inRequestingInfoLoaderList, loader);
}

void VendarSystemManagers::StartLoadNextResourceDatas(bool reloadFail) {
    if (waitingInfoLoaderList.empty()) return;
    if (maxResourceLoading > 0 && static_cast<int>(inRequestingInfoLoaderList.size()) >= maxResourceLoading)
        return;
    LoaderPtr head = waitingInfoLoaderList.front();
    if (reloadFail) {
        StartLoadResourceDatas(head, 0);
        return;
    }
    if (head->state == State::Failed && waitingInfoLoaderList.size() >= 2 &&
        waitingInfoLoaderList[1]->state != State::Failed) {
        waitingInfoLoaderList.erase(waitingInfoLoaderList.begin());
        waitingInfoLoaderList.push_back(head);
        head = waitingInfoLoaderList.front();
    }
    if (head->state != State::Failed) StartLoadResourceDatas(head, 0);
}

Routine VendarSystemManagers::LoadResourceDatas(LoaderPtr loader, float delay) {
    if (delay > 0) {
        loader->state = State::DelayInRequesting;
        co_await Wait{delay};
    }
    loader->state = State::InRequesting;
    const std::string cacheName = loader->resourceInfo->GetCacheFileName();
    bool fetched = false;
    if (!loader->GetCachesDirFilePath().empty()) {
        std::vector<uint8_t> bytes;
        if (VendarCache::ReadCacheFile(cacheName, bytes) && !bytes.empty()) {
            loader->SetData(std::move(bytes));
            fetched = loader->state == State::Success;
        }
        if (!fetched) {
            // A cached copy that no longer matches its record is thrown away and fetched anew.
            VendarDebug::PrintMessage("Cached file " + cacheName +
                                      " does not match its record: downloading it again");
            VendarCache::DeleteCacheFile(cacheName);
            loader->state = State::InRequesting;
        }
    }
    bool expired = false;
    if (!fetched) {
        WebRequestOptions options;
        options.url = loader->resourceInfo->url;
        options.maxReplyBytes = kMaxDownloadBytes;
        WebRequest request = WebRequest::Send(std::move(options));
        WaitUntil done{[&request] { return request.isDone(); }};
        if (!request.isDone()) co_await done;
        const WebReply& reply = request.reply();
        if (!reply.error.empty())
            VendarDebug::LogError("Download " + loader->ToString() + " failed: " + reply.error);
        if (reply.error.empty() && !reply.bytes.empty())
            loader->SetData(reply.bytes);
        else
            loader->SetData(std::nullopt);
        expired = CheckExpireResourceUrl(reply);
    }
    if (loader->state == State::Success) AddNewResourceLoad(loader->resourceInfo->resource_type);
    EndLoadResourceDatas(loader);
    if (expired)
        AddExpireResourceUrl(loader);
    else
        StartLoadNextResourceDatas(false);
}

void VendarSystemManagers::AddNewResourceLoad(VendarResourceType type) {
    if (std::find(requireAutoFreshResourceTypes.begin(), requireAutoFreshResourceTypes.end(), type) ==
        requireAutoFreshResourceTypes.end())
        requireAutoFreshResourceTypes.push_back(type);
}

bool VendarSystemManagers::CheckExpireResourceUrl(const WebReply& reply) const {
    return !reply.error.empty() && reply.error.find(expireErrorCode) != std::string::npos &&
           reply.text().find(expireErrorKeyWord) != std::string::npos;
}

void VendarSystemManagers::AddExpireResourceUrl(const LoaderPtr& loader) {
    expiresUrlInfoLoaderList.push_back(loader);
    if (static_cast<int>(expiresUrlInfoLoaderList.size()) >= maxExpiresResourceUrlCount) Init(false);
}

void VendarSystemManagers::ClampCacheResourceCount() {
    VendarCache::ClaimCachesDirFiles(maxVideoCacheResourceCount, maxImageCacheResourceCount);
}

}  // namespace ct
