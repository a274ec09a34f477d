/*
 * Runs one keychain operation (add, update, read or remove) against the Secret Service through
 * libsecret's blocking calls, on behalf of a SecretServiceCall. run opens a Session, connects,
 * searches by the service and account attributes, then dispatches on the operation. Each step
 * turns a GError into a keychain status through statusOf, using the phase the call is in at that
 * moment, and throws Failure, which run catches and returns as the result's status. Steps that may
 * show the service's prompt switch the call to the Prompt phase, so the watchdog applies the
 * prompt limit and a cancellation reads as refused interaction. Writes check isSettled first, so
 * an abandoned call stops before its next write.
 */
#include "platform/linux/secretserviceitems.h"

#include "platform/linux/keychainlog.h"
#include "platform/linux/secretservicecall.h"

#include <libsecret/secret.h>
#include <memory>

namespace {

using Result = Keychain::ReadResult;

// The schema is only used when an item is created; searches pass none. It is built once, and its
// attribute list ends with a null-named entry that marks the end for libsecret.
const SecretSchema *genericPasswordSchema()
{
    static const SecretSchema schema = {
        "com.wordloom.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// Deleters that let unique_ptr release GLib and libsecret objects on every way out of a step,
// including a thrown Failure.
struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
struct HashTableUnref
{
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
struct ValueUnref
{
    void operator()(SecretValue *value) const { secret_value_unref(value); }
};
struct ObjectListFree
{
    // Frees the list and drops the reference it holds on each element, so a list owned this way
    // owns its items too.
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};

template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ObjectListPtr = std::unique_ptr<GList, ObjectListFree>;

// An output parameter for GLib calls that lands in an owning pointer.
class ErrorSlot
{
public:
    // Overloading address-of lets `&error` hand GLib the inner pointer to fill. fail takes the
    // error out, leaving the slot null, which is why defaultCollection can pass the same slot to a
    // second call: GLib expects the pointed-to error to be null on entry.
    GError **operator&() { return &m_error; }
    ErrorPtr take() { return ErrorPtr(std::exchange(m_error, nullptr)); }
    ~ErrorSlot()
    {
        if (m_error) {
            g_error_free(m_error);
        }
    }

private:
    GError *m_error = nullptr;
};

// True for errors that mean the service could not be reached or stopped answering: D-Bus transport
// and activation failures, and some I/O errors, among them permission denied. Errors of any other
// domain give false.
bool isUnreachable(const GError *error)
{
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return true;
        default:
            return false;
        }
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_BROKEN_PIPE:
        case G_IO_ERROR_TIMED_OUT:
        case G_IO_ERROR_DBUS_ERROR:
        case G_IO_ERROR_PERMISSION_DENIED:
            return true;
        default:
            return false;
        }
    }
    return false;
}

// The cancellable is only cancelled by abandon, so a cancelled step means the watchdog gave up:
// during a prompt that reads as interactionNotAllowed, otherwise as notAvailable. Example: a
// dismissed unlock prompt makes secret_service_unlock_sync fail with G_IO_ERROR_CANCELLED while
// the phase is Prompt, giving interactionNotAllowed. Since abandon settled the call already, this
// status is only logged and settle reports it as too late.
int statusOf(const GError *error, SecretServiceCall::Phase phase)
{
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return phase == SecretServiceCall::Phase::Prompt ? KeychainStatus::interactionNotAllowed
                                                         : KeychainStatus::notAvailable;
    }
    // Errors of libsecret's own domain map by code; codes not listed give unknownFailure, whatever
    // the phase.
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return KeychainStatus::interactionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return KeychainStatus::itemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return KeychainStatus::duplicateItem;
        default:
            return KeychainStatus::unknownFailure;
        }
    }
    if (phase == SecretServiceCall::Phase::Prompt) {
        // A prompt that could not be shown, or that the service gave up on, leaves the keychain locked.
        return isUnreachable(error) ? KeychainStatus::notAvailable : KeychainStatus::interactionNotAllowed;
    }
    return isUnreachable(error) ? KeychainStatus::notAvailable : KeychainStatus::unknownFailure;
}

// Carries a failure status out of the steps of one operation.
struct Failure
{
    int status;
};

class Session
{
public:
    // The attribute table frees its keys and values with g_free, so both are g_strdup copies. Both
    // are inserted in the constructor, so every search and every created item carries exactly
    // these two attributes.
    Session(SecretServiceCall &call, const QString &service, const QString &account)
        : m_call(call)
        , m_service(service.toUtf8())
        , m_account(account.toUtf8())
        , m_attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free))
    {
        g_hash_table_insert(m_attributes.get(), g_strdup("service"), g_strdup(m_service.constData()));
        g_hash_table_insert(m_attributes.get(), g_strdup("account"), g_strdup(m_account.constData()));
    }

    // Must run before any other step, since every later call uses m_secrets.
    // SECRET_SERVICE_OPEN_SESSION opens the transfer session that loading and storing secrets
    // need. A null service without an error is logged as "no reply"; any failure here gives
    // notAvailable, whatever its kind.
    void connect()
    {
        ErrorSlot error;
        m_secrets.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, m_call.cancellable(), &error));
        if (!m_secrets) {
            ErrorPtr failure = error.take();
            logKeychain(QStringLiteral("Secret Service unavailable: ") +
                        (failure ? QString::fromUtf8(failure->message) : QStringLiteral("no reply")));
            throw Failure{KeychainStatus::notAvailable};
        }
    }

    // The matching items, the most recently changed first; locked ones included.
    ObjectListPtr find()
    {
        // SECRET_SEARCH_ALL returns every match, not just the first. Without SECRET_SEARCH_UNLOCK
        // the search leaves locked items locked, which unlock, load and erase handle. An empty
        // result is a null list, which run reads as "no item".
        ErrorSlot error;
        // No schema in the search: the service matches the schema name of a locked item's hashed attributes
        // against nothing, and locked items must be found to be unlocked. Items are identified by service and
        // account alone, whoever wrote them.
        GList *items = secret_service_search_sync(m_secrets.get(), nullptr, m_attributes.get(), SECRET_SEARCH_ALL,
                                                  m_call.cancellable(), &error);
        fail(error, "search");
        // Newest first. Example: items modified at 200 and at 100 compare as -1, so the one at 200
        // leads.
        return ObjectListPtr(g_list_sort(items, [](gconstpointer left, gconstpointer right) {
            const guint64 leftModified = secret_item_get_modified(SECRET_ITEM(const_cast<gpointer>(left)));
            const guint64 rightModified = secret_item_get_modified(SECRET_ITEM(const_cast<gpointer>(right)));
            return leftModified > rightModified ? -1 : (leftModified < rightModified ? 1 : 0);
        }));
    }

    // Unlocks the locked ones among `objects` (items or collections), which may show the service's prompt.
    void unlock(GList *objects)
    {
        // The short-circuit stops asking about lock state once one locked object is found. When
        // none is locked, no unlock call is made and the phase stays Reply.
        bool locked = false;
        for (GList *node = objects; node; node = node->next) {
            locked =
                locked || (SECRET_IS_ITEM(node->data) ? secret_item_get_locked(SECRET_ITEM(node->data))
                                                      : secret_collection_get_locked(SECRET_COLLECTION(node->data)));
        }
        if (!locked) {
            return;
        }
        logKeychain(QStringLiteral("The keychain is locked; asking the Secret Service to unlock it"));
        m_call.enterPhase(SecretServiceCall::Phase::Prompt);
        ErrorSlot error;
        GList *unlocked = nullptr;
        const gint count =
            secret_service_unlock_sync(m_secrets.get(), objects, m_call.cancellable(), &unlocked, &error);
        // Taken into an owner before fail can throw, so the list of unlocked objects is freed on
        // both paths. When fail throws, the phase is left at Prompt; statusOf has already read it
        // by then.
        ObjectListPtr unlockedObjects(unlocked);
        fail(error, "unlock");
        m_call.enterPhase(SecretServiceCall::Phase::Reply);
        // count is how many objects the service unlocked; zero ends the call with
        // interactionNotAllowed.
        if (count == 0) {
            logKeychain(QStringLiteral("The keychain stayed locked"));
            throw Failure{KeychainStatus::interactionNotAllowed};
        }
    }

    // The default collection, created (through the service's prompt) when there is none, and unlocked.
    ObjectPtr<SecretCollection> defaultCollection()
    {
        // A null collection with no error means no collection carries the default alias. That
        // collection is then created under the label "Login" with the default alias, which may
        // prompt.
        ErrorSlot error;
        ObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
            m_secrets.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, m_call.cancellable(), &error));
        fail(error, "default collection");
        if (!collection) {
            logKeychain(QStringLiteral("No default keyring; asking the Secret Service to create one"));
            m_call.enterPhase(SecretServiceCall::Phase::Prompt);
            collection.reset(secret_collection_create_sync(m_secrets.get(), "Login", SECRET_COLLECTION_DEFAULT,
                                                           SECRET_COLLECTION_CREATE_NONE, m_call.cancellable(),
                                                           &error));
            fail(error, "create keyring");
            m_call.enterPhase(SecretServiceCall::Phase::Reply);
            if (!collection) {
                throw Failure{KeychainStatus::interactionNotAllowed};
            }
        }
        // A one-node list on the stack lets unlock, which takes a list, run for the collection
        // alone; the node owns nothing, and `collection` keeps the reference.
        GList single{collection.get(), nullptr, nullptr};
        unlock(&single);
        return collection;
    }

    void create(const QByteArray &data)
    {
        // defaultCollection may have waited on a prompt for a long time, so the call is checked
        // for abandonment before the write.
        ObjectPtr<SecretCollection> collection = defaultCollection();
        stopWhenAbandoned();
        const ValuePtr value(secret_value_new(data.constData(), data.size(), "application/octet-stream"));
        // Example: service "mail" and account "ann" give the label "mail: ann".
        const QByteArray label = m_service + ": " + m_account;
        ErrorSlot error;
        // The new item is held only so its reference is released when the step ends.
        ObjectPtr<SecretItem> item(secret_item_create_sync(collection.get(), genericPasswordSchema(),
                                                           m_attributes.get(), label.constData(), value.get(),
                                                           SECRET_ITEM_CREATE_NONE, m_call.cancellable(), &error));
        fail(error, "create item");
    }

    void replace(GList *items, const QByteArray &data)
    {
        // All matches are unlocked together first, so at most one prompt is shown. Then the same
        // value is written to each item, with a check before every write: an abandonment midway
        // leaves the items already written changed and the rest untouched.
        unlock(items);
        const ValuePtr value(secret_value_new(data.constData(), data.size(), "application/octet-stream"));
        for (GList *node = items; node; node = node->next) {
            stopWhenAbandoned();
            ErrorSlot error;
            secret_item_set_secret_sync(SECRET_ITEM(node->data), value.get(), m_call.cancellable(), &error);
            fail(error, "replace secret");
        }
    }

    QByteArray load(GList *newestFirst)
    {
        // run has already checked that the list is not null. Only the head of the list, the newest
        // item, is unlocked and read; older duplicates are ignored.
        GList single{newestFirst->data, nullptr, nullptr};
        unlock(&single);
        SecretItem *item = SECRET_ITEM(newestFirst->data);
        ErrorSlot error;
        secret_item_load_secret_sync(item, m_call.cancellable(), &error);
        fail(error, "load secret");
        // The value is filled in by secret_item_load_secret_sync; ValuePtr releases the reference
        // returned here. The bytes are copied into the QByteArray before that release, and a
        // zero-length secret gives an empty array.
        const ValuePtr value(secret_item_get_secret(item));
        if (!value) {
            throw Failure{KeychainStatus::unknownFailure};
        }
        gsize length = 0;
        const gchar *bytes = secret_value_get(value.get(), &length);
        return QByteArray(bytes, static_cast<qsizetype>(length));
    }

    void erase(GList *items)
    {
        // Every matching item is deleted, not just the newest, each after a check for abandonment.
        unlock(items);
        for (GList *node = items; node; node = node->next) {
            stopWhenAbandoned();
            ErrorSlot error;
            secret_item_delete_sync(SECRET_ITEM(node->data), m_call.cancellable(), &error);
            fail(error, "delete item");
        }
    }

private:
    // The waiting side gave up on the call (and answered it already): a write now would land after what the
    // program did next.
    void stopWhenAbandoned()
    {
        // Only the write steps call this; a read that goes on after abandonment changes nothing.
        // settle then refuses the status thrown here, since the call already has its answer.
        if (m_call.isSettled()) {
            throw Failure{KeychainStatus::notAvailable};
        }
    }

    // Reads the phase when the failure happens, so the same error maps differently during a
    // prompt. The throw skips the rest of the operation, and the owning pointers of the steps on
    // the way out release their objects; only the step name, status and error message are logged.
    void fail(ErrorSlot &slot, const char *step)
    {
        const ErrorPtr error = slot.take();
        if (!error) {
            return;
        }
        const int status = statusOf(error.get(), m_call.phase());
        logKeychain(QStringLiteral("Secret Service %1 failed (%2): %3")
                        .arg(QLatin1String(step), QString::number(status), QString::fromUtf8(error->message)));
        throw Failure{status};
    }

    // A reference: the Session lives only inside run and must not outlive the call. m_secrets
    // stays null until connect succeeds.
    SecretServiceCall &m_call;
    QByteArray m_service;
    QByteArray m_account;
    AttributesPtr m_attributes;
    ObjectPtr<SecretService> m_secrets;
};

} // namespace

SecretServiceItems::SecretServiceItems(SecretServiceCall &call)
    : m_call(call)
{}

// Example: Add finding an existing item returns duplicateItem without writing, and Update, Read or
// Remove finding none return itemNotFound. A Failure thrown by any step becomes the returned
// status, and unwinding destroys the Session and the item list.
Keychain::ReadResult SecretServiceItems::run(Operation operation, const QString &service, const QString &account,
                                             const QByteArray &data)
{
    try {
        Session session(m_call, service, account);
        session.connect();
        const ObjectListPtr items = session.find();
        switch (operation) {
        case Operation::Add:
            if (items) {
                return Result{.status = KeychainStatus::duplicateItem};
            }
            session.create(data);
            return Result{};
        case Operation::Update:
            if (!items) {
                return Result{.status = KeychainStatus::itemNotFound};
            }
            session.replace(items.get(), data);
            return Result{};
        case Operation::Read:
            if (!items) {
                return Result{.status = KeychainStatus::itemNotFound};
            }
            return Result{.data = session.load(items.get())};
        case Operation::Remove:
            if (!items) {
                return Result{.status = KeychainStatus::itemNotFound};
            }
            session.erase(items.get());
            return Result{};
        }
        // Reached only for an operation value outside the cases above.
        return Result{.status = KeychainStatus::unknownFailure};
    } catch (const Failure &failure) {
        return Result{.status = failure.status};
    }
}
